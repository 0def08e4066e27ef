#pragma once
// Lets its object turn about z only: every frame the x and y Euler angles go back to those it started
// with.

#include "engine/core/Registry.h"

class LockRotationZ : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<LockRotationZ>& c);

    // --- run-time state ---
    eng::Vec3 _originalPosition{0}; // Euler angles of the rotation at start, degrees

    void onStart() override;
    // Rotation <- Euler (start x, start y, current z).
    void onFrame() override;
};
