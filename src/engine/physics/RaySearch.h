#pragma once
// The nearest collider along one ray: walks Bullet's broadphase trees nearest boxes first, never visits
// what lies beyond the best hit so far, and tests each collider on its own, so a body's colliders are
// filtered by their own layers and trigger flags. Engine-internal: game code calls PhysicsWorld::raycast.

#include "engine/core/Math.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace eng {

class Collider;

class RaySearch {
public:
    // The segment from `from` to `to`; `layerMask` has a bit per layer; triggers count on the layers of
    // `triggerLayers`.
    RaySearch(const btVector3& from, const btVector3& to, uint32_t layerMask, uint32_t triggerLayers);

    // Looks through both trees of the broadphase, but not a tree whose `treeLayers` (a bit per layer it
    // may hold: moving tree, resting tree) has none the ray looks for.
    void run(const btDbvtBroadphase& broadphase, const uint32_t treeLayers[2]);
    // Looks at these objects only, each whose box the ray enters (a short list: see PhysicsWorld).
    void run(const std::vector<btCollisionObject*>& objects);

    // The collider hit, or nullptr.
    Collider* collider() const;
    // How far along the segment the hit lies, 0..1.
    float fraction() const { return hit_.m_closestHitFraction; }
    // The unit surface normal at the hit.
    Vec3 normal() const;

private:
    // The nearest hit among the shapes tested; remembers which collider each test was for.
    struct ClosestHit : btCollisionWorld::RayResultCallback {
        Collider* testing = nullptr;
        Collider* collider = nullptr;
        btVector3 normal{0, 0, 0};
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
    };
    struct Visit {
        const btDbvtNode* node;
        btScalar enter;
    };

    // The farthest distance still worth looking at.
    btScalar reach() const { return hit_.m_closestHitFraction * length_; }
    bool entersBox(const btDbvtNode* node, btScalar& enter) const;
    void process(const btBroadphaseProxy* proxy);
    // `c` is nullptr for an object that is one collider (found from the object on a hit).
    void test(Collider* c, btCollisionObject* o, const btCollisionShape* shape, const btTransform& at);
    // A box, solved exactly: the face the ray enters first.
    void testBox(Collider* c, btCollisionObject* o, const btBoxShape& box, const btTransform& at);
    static void prefetchBelow(const btDbvtNode* node);
    static std::vector<Visit>& scratch();

    btVector3 origin_, direction_, inverse_;
    btScalar length_;
    unsigned int signs_[3];
    btTransform from_, to_;
    uint32_t mask_;
    uint32_t triggers_; // a bit per layer whose trigger zones stop the ray
    ClosestHit hit_;
    std::vector<Visit>& stack_; // kept from ray to ray
};

} // namespace eng
