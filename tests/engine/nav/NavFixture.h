#pragma once
// A loaded test level with navigation, a way to add agents and to play fixed frames.

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace navtest {

constexpr float kFrame = 1.0f / 60;

// levels/regions.json: a 40 x 20 ground (z -10..10) with water (x -14..-6), mud (x -4..4) and snow
// (x 6..14) regions over z -5..5, a fence at z 7 over x -5..5, and an island out of reach at z 30.
inline std::string levelFile(const std::string& name) {
    return std::string(WOOLVALE_SOURCE_ROOT) + "/tests/engine/nav/levels/" + name + ".json";
}

class NavFixture : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::NavigationWorld* nav = nullptr;

    void SetUp() override { engine.log().setCapture(true); }

    void load(const std::string& level = "regions") {
        std::string error = engine.loadSceneNow(levelFile(level));
        ASSERT_EQ(error, "");
        nav = engine.scene()->system<eng::NavigationWorld>();
        ASSERT_NE(nav, nullptr);
    }

    eng::SceneObject* spawn(const eng::Vec3& at, const std::string& name = "Walker") {
        eng::SceneObject* o = engine.scene()->createObject(name);
        o->setPosition(at);
        return o;
    }

    eng::NavAgent* addAgent(const eng::Vec3& at, const std::function<void(eng::NavAgent&)>& setup = {}) {
        eng::SceneObject* o = spawn(at);
        auto* a = o->addComponent<eng::NavAgent>();
        if (setup) setup(*a);
        return a;
    }

    // Plays `seconds` of fixed frames; `each` runs before every frame.
    void play(float seconds, const std::function<void()>& each = {}) {
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) {
            if (each) each();
            engine.frame(kFrame);
        }
    }

    // Plays until `done` holds or `seconds` have passed; returns whether it held.
    bool playUntil(float seconds, const std::function<bool()>& done) {
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) {
            if (done()) return true;
            engine.frame(kFrame);
        }
        return done();
    }
};

inline float flatDistance(const eng::Vec3& a, const eng::Vec3& b) {
    return glm::length(eng::Vec2(a.x - b.x, a.z - b.z));
}

} // namespace navtest
