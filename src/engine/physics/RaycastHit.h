#pragma once
// What a ray reports. The pointers are valid until objects are destroyed at the end of the frame.

#include "engine/core/Math.h"

namespace eng {

class Collider;
class PhysicsBody;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;  // the collider hit
    SceneObject* object = nullptr; // the collider's body's object, or the collider's own when it has no body
    PhysicsBody* body = nullptr;   // the collider's body, or nullptr
    Vec3 point{0};                 // where the ray met the shape, world space
    Vec3 normal{0};                // unit surface normal there, on the side the ray came from
    float distance = 0;            // from the ray's origin to `point`
};

// Whether a ray stops at trigger zones.
enum class TriggerRays {
    FromSettings, // as the project settings say (physics.raysHitTriggers)
    Hit,
    Ignore,
};

} // namespace eng
