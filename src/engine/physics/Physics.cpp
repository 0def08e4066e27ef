/*
 * Forwards ray queries to the physics world looked up from the given scene on each call, and gives
 * an empty result when the scene has none.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"

namespace eng {

PhysicsWorld* Physics::world(const Scene& scene) {
    return scene.system<PhysicsWorld>();
}

std::optional<RaycastHit> Physics::raycast(const Scene& scene, const Vec3& origin, const Vec3& direction,
                                           float maxDistance, std::optional<uint32_t> layerMask,
                                           TriggerRays triggers) {
    PhysicsWorld* w = world(scene);
    if (!w) return std::nullopt;
    return w->raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::raycastDown(const Scene& scene, const Vec3& origin, float maxDistance,
                                               uint32_t layerMask, PhysicsWorld::GroundMemo& memo) {
    PhysicsWorld* w = world(scene);
    if (!w) return std::nullopt;
    return w->raycastDown(origin, maxDistance, layerMask, memo);
}

uint32_t Physics::layerMask(const Scene& scene, std::initializer_list<std::string> layerNames) {
    uint32_t mask = 0;
    // Layers 0 and 3 give 1 | 8 = 9, and an empty list gives 0. The index test keeps the negative
    // answer for an unknown name from becoming a shift count.
    for (const std::string& name : layerNames)
        if (int layer = scene.engine().settings().layer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

} // namespace eng
