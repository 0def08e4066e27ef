#pragma once
// Keeps a shadow object on the floor below its owner: a ray straight down from the owner (plus
// `Offset`), at most 5 units long, against the "Floor" layer only. On a hit the shadow stands at the
// owner's x and z and the floor's height, turned to the floor's slope, lifted `offsetZ` along its own
// forward axis; over no floor the shadow is hidden, and it shows again once there is floor below.

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>

class SnapShadow : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SnapShadow>& c);

    // --- level data ---
    eng::Ref<eng::SceneObject> Shadow; // the shadow to place; default none
    float offsetZ = 0.01f;             // distance moved along the shadow's forward axis, units; default 0.01
    eng::Vec3 Offset{0};               // added to the owner's position for the ray's start, units; default 0
    bool AffectOrientation = true;     // turn the shadow to the floor's surface normal; default true

    // --- run-time state ---
    eng::Vec3 lastPosition{0}; // the owner's position at the last placement
    bool hiddenByMe = false;   // the shadow was hidden here for want of floor, so it may show again

    // Layer mask of "Floor", shared by all shadows; -1 until looked up.
    static inline int32_t layerFloor = -1;
    static void resetForTests() { layerFloor = -1; }

    // Longest floor ray, units.
    static constexpr float kRayLength = 5;

    // Looks up the floor layer once per process, then places the shadow.
    void onStart() override;
    // Places the shadow again when the owner moved.
    void onFrame() override;

private:
    void place();
    bool reportedNoShadow_ = false;
    // The floor face found last (a sheep walking on flat ground needs no new search) and the facing
    // worked out for the last normal.
    eng::PhysicsWorld::GroundMemo ground_;
    eng::Vec3 facingFor_{0};
    eng::Quat facing_{1, 0, 0, 0};
};
