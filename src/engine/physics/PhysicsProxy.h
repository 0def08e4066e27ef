#pragma once
// What one Bullet collision object stands for; its user pointer points here. Engine-internal.

#include <cstdint>

namespace eng {

class Collider;
class PhysicsBody;

struct PhysicsProxy {
    Collider* collider = nullptr; // the collider it is; nullptr for a body made of several (see PhysicsBody)
    PhysicsBody* body = nullptr;  // the owning body; nullptr for a collider of static level geometry
    int layer = 0;                // layer for the collision matrix and rays, refreshed before each step
    bool trigger = false;         // reports overlaps, pushes nothing
    bool dynamic = false;         // moved by the simulation (a body that is not kinematic)
    bool collides = true;         // false for a body whose colliders all live in objects of their own
    bool follower = false;        // an object of its own that follows its body
    bool byParts = false; // a body whose colliders keep layers of their own (several, or not on its object)
};

} // namespace eng
