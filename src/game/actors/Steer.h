#pragma once
// The steer step shared by the train and the boat: towards a goal at `speed` units/s, easing in over
// the last frame's travel.

#include "engine/core/SceneObject.h"

namespace steer {

// Far from `goal` the object moves `speed` x `dt`; within one frame's travel it moves the fraction
// speed x dt of what is left. The offset is applied along the object's own axes, so movers are laid
// out unturned.
inline void towards(eng::SceneObject& o, const eng::Vec3& goal, float speed, float dt) {
    eng::Vec3 offset = goal - o.position();
    const float d = glm::length(offset);
    if (d > speed * dt) offset /= d;
    o.translate(o.rotation() * (offset * (dt * speed)));
}

} // namespace steer
