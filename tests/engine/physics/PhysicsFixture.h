/*
 * Builds physics scenes in code and advances them by a fixed time per frame for tests that derive
 * from the fixture. A test makes objects, gives them colliders and bodies and attaches recorders
 * before it steps. During those frames the engine calls the recorders, which append to one list
 * held by the fixture. Stepping empties that list first, so the returned lines cover that call
 * alone.
 */
#pragma once
// A scene with a physics world and helpers for building it in code; each frame is exactly one physics
// step. Recorder behaviours write what they receive to one shared log, so tests can check the order.

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using eng::Vec3;

// Writes "<name> <moment> <other object>" lines; contacts also keep their data.
class Recorder : public eng::Behaviour {
public:
    // Must be set before the first moment arrives, because the callbacks write through it
    // unchecked; record() points it at the fixture's events.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Keeps growing through the whole test: steps() clears the shared log but not this list.
    std::vector<eng::Contact> contacts;

    void onTriggerEnter(eng::Collider& c) override { write("enter", c); }
    void onTriggerStay(eng::Collider& c) override { write("stay", c); }
    void onTriggerExit(eng::Collider& c) override { write("exit", c); }
    void onContactBegin(const eng::Contact& c) override {
        contacts.push_back(c);
        log->push_back(name + " begin " + c.other->name());
    }
    // Logs "touch" instead of "stay", so a lasting contact can be told from a trigger's stay line.
    void onContactStay(const eng::Contact& c) override {
        contacts.push_back(c);
        log->push_back(name + " touch " + c.other->name());
    }

private:
    void write(const char* what, eng::Collider& c) {
        log->push_back(name + " " + what + " " + c.object().name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() {
        engine.log().setCapture(true);
        scene = &engine.newScene("physics");
    }

    // The position is local, so with a parent it is an offset from that parent.
    eng::SceneObject* make(const std::string& name, const Vec3& position,
                           eng::SceneObject* parent = nullptr) {
        eng::SceneObject* o = scene->createObject(name, parent);
        o->setLocalPosition(position);
        return o;
    }
    eng::SceneObject* ball(const std::string& name, const Vec3& position, eng::SceneObject* parent = nullptr,
                           float radius = 0.5f) {
        eng::SceneObject* o = make(name, position, parent);
        o->addComponent<eng::SphereCollider>()->setRadius(radius);
        return o;
    }
    eng::PhysicsBody* body(eng::SceneObject* o, float mass = 1, bool gravity = true) {
        auto* b = o->addComponent<eng::PhysicsBody>();
        b->setMass(mass);
        b->setUseGravity(gravity);
        return b;
    }
    eng::BoxCollider* box(eng::SceneObject* o, const Vec3& size, bool trigger = false) {
        auto* c = o->addComponent<eng::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return c;
    }
    // Gets no PhysicsBody, so it stays static; size applies to X and Z, with the face at y = 0.
    eng::SceneObject* floor(const std::string& name = "Floor", float size = 40) {
        eng::SceneObject* o = make(name, Vec3(0));
        auto* m = o->addComponent<eng::MeshCollider>();
        m->setShape(eng::MeshCollider::Shape::Plane);
        m->setSize(Vec3(size, 0, size));
        return o;
    }
    Recorder* record(eng::SceneObject* o, const std::string& name) {
        auto* r = o->addComponent<Recorder>();
        r->log = &events;
        r->name = name;
        return r;
    }
    // Runs n frames of one physics step each; returns the moments logged during them.
    std::vector<std::string> steps(int n = 1) {
        // Also drops lines logged between calls. The result is a copy, so a test can keep it
        // across later calls.
        events.clear();
        for (int i = 0; i < n; ++i)
            engine.frame(kStep);
        return events;
    }
    eng::PhysicsWorld& world() { return *eng::Physics::world(*scene); }

    eng::Engine engine;
    // Not owned. A test that loads another level must point this at the engine's new scene, as the
    // helpers use it.
    eng::Scene* scene = nullptr;
    std::vector<std::string> events;
};

} // namespace physics_test
