#pragma once
// Trigger and contact moments: after each step, which collider pairs touch (a contact point at a
// distance below 0; Bullet keeps pairs whose bounds merely overlap), compared with the step before.
//
// Delivery order, fixed: trigger exits, trigger enters, trigger stays, contact begins, contact stays;
// within each, pairs in the order the colliders entered the world; within a pair, first the side that
// entered the world first. Each side's moment goes to the running behaviours whose class defines that
// moment, first on the collider's own object, then on its body's object when the body sits on another
// (an ancestor) — once each, never twice to one object. The other collider handed over is the other
// side's shape itself; a contact's `other` is that side's body object (or the shape's own object).
//
// Only pairs that a behaviour class on either side listens to are followed (enabled or not). A pair that
// ends because a collider left the world sends no exit. A collider switched between solid and trigger
// keeps its pairs: a pair that stops being a trigger pair exits and begins as a contact, and the other way
// round it enters.

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class btCollisionObject;
class btDispatcher;

namespace eng {

class Collider;

class PhysicsEvents {
public:
    // Reads the touching pairs of the step just simulated and works out the moments. `behaviourEpoch`
    // tells when the behaviours listening on each side must be looked at again (Scene::behaviourEpoch).
    void collect(btDispatcher& dispatcher, uint32_t behaviourEpoch);
    // Calls the moments worked out by collect.
    void deliver();
    // A collider left the world: its pairs end without an exit.
    void retire(uint32_t serial) { retired_.push_back(serial); }

    // The pairs touching after the last step (for tests).
    size_t touchingPairs() const { return previous_.size(); }

private:
    struct Touch {
        uint64_t key = 0;      // serials of a (high half) and b (low half)
        Collider* a = nullptr; // the collider that entered the world first
        Collider* b = nullptr;
        bool trigger = false;
        float depth = 0;   // deepest contact distance (negative)
        Vec3 point{0};     // world contact point
        Vec3 normal{0};    // points from b towards a
        Vec3 velocityA{0}; // each side's body velocity when the contact was found
        Vec3 velocityB{0};
    };

    // An object's behaviours that define a trigger or contact moment (enabled or not), and those moments.
    struct Listening {
        uint32_t moments = 0;
        std::vector<Ref<Behaviour>> behaviours;
    };

    static Collider* colliderAt(const btCollisionObject* o, int childIndex);
    static Vec3 velocityOf(const Collider& c);
    uint32_t listeners(const btCollisionObject* o);
    const Listening& listeningOn(const SceneObject& o);
    bool stillValid(const Touch& t) const;
    void sendTrigger(Moment m, const Touch& t);
    void sendContact(Moment m, const Touch& t);
    template <class Message> bool sendToSide(Moment m, const Touch& t, Collider& self, Message& message);
    void send(SceneObject& receiver, Moment m, Collider& other);
    void send(SceneObject& receiver, Moment m, const Contact& contact);
    bool snapshot(SceneObject& receiver, Moment m);

    uint32_t epoch_ = 0;
    std::vector<Touch> previous_, current_;
    std::vector<uint32_t> retired_;
    // The moments of the last collect: entries of previous_ (or, for exits, of current_, which holds the
    // step before until the next collect), not copies.
    std::vector<const Touch*> exits_, enters_, stays_, begins_, contactStays_;
    std::vector<Ref<Behaviour>> receivers_;
    // Per object, as of the scene's behaviour epoch listeningEpoch_: for following pairs and for
    // delivering their moments alike.
    std::unordered_map<const SceneObject*, Listening> listening_;
    uint64_t listeningEpoch_ = ~uint64_t(0);
};

} // namespace eng
