#pragma once
// Holds the Euler angle of each locked axis: a turn about a locked axis is undone on the next frame,
// turns about the other axes stay.

#include "engine/core/Registry.h"

class LockRotation : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<LockRotation>& c);

    // --- level data: which axes are locked; default none ---
    bool _x = false;
    bool _y = false;
    bool _z = false;

    // --- run-time state ---
    eng::Quat _lastRotation{1, 0, 0, 0}; // rotation at the end of the previous frame step

    // Records the rotation.
    void onStart() override;
    // Restores the recorded angle of every locked axis whose angle changed, then records the rotation.
    void onFrame() override;
};
