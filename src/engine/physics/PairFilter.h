#pragma once
// Which Bullet objects may form pairs at all (see PhysicsWorld.h for the rules). What the filter needs is
// kept in the broadphase proxies themselves, since Bullet asks about every overlapping pair at every step:
// group = layer | flags, mask = the layers that layer meets. Engine-internal.

#include "engine/core/Settings.h"
#include "engine/physics/PhysicsProxy.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace eng {

enum FilterFlags : uint32_t {
    kLayerBits = 31u,
    kHasBody = 1u << 5,
    kDynamic = 1u << 6,
    kTrigger = 1u << 7,
    kCollides = 1u << 8,
    kFollower = 1u << 9,
    kByParts = 1u << 10, // a body whose colliders keep layers of their own: rays look at each
};

// What a Bullet object stands for.
inline PhysicsProxy* proxyOf(const btCollisionObject* o) {
    return static_cast<PhysicsProxy*>(o->getUserPointer());
}

// The broadphase words for a proxy.
int filterGroup(const PhysicsProxy& p);
int filterMask(const Settings& s, int layer);

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

} // namespace eng
