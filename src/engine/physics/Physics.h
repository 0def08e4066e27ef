#pragma once
// Physics queries for game code, by scene:
//
//   if (auto hit = eng::Physics::raycast(scene(), ray.origin, ray.direction, 100)) hit->object ...
//   eng::Physics::raycast(scene(), from, eng::Vec3(0, -1, 0), 5, eng::Physics::layerMask(scene(), "Floor"));
//
// Colliders and bodies themselves are components: getComponent<eng::Collider>(), <eng::PhysicsBody>().

#include "engine/physics/PhysicsWorld.h"

#include <initializer_list>
#include <string>

namespace eng {

class Scene;

class Physics {
public:
    // The scene's physics world (nullptr only in a process built without it).
    static PhysicsWorld* world(const Scene& scene);
    // See PhysicsWorld::raycast.
    static std::optional<RaycastHit> raycast(const Scene& scene, const Vec3& origin, const Vec3& direction,
                                             float maxDistance = PhysicsWorld::kNoLimit,
                                             std::optional<uint32_t> layerMask = {},
                                             TriggerRays triggers = TriggerRays::FromSettings);
    // See PhysicsWorld::raycastDown.
    static std::optional<RaycastHit> raycastDown(const Scene& scene, const Vec3& origin, float maxDistance,
                                                 uint32_t layerMask, PhysicsWorld::GroundMemo& memo);
    // The mask with the bits of the named layers; unknown names add nothing.
    static uint32_t layerMask(const Scene& scene, std::initializer_list<std::string> layerNames);
    static uint32_t layerMask(const Scene& scene, const std::string& layerName) {
        return layerMask(scene, {layerName});
    }
};

} // namespace eng
