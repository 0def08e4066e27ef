#pragma once
// PointerMarker: a developer's aid that moves its object to where a press meets the ground plane,
// through the main camera, unless the press went to the screen UI; with a particle emitter on the
// same object it also bursts there. Checks the camera, the input back end and the UI together.

#include "engine/core/Registry.h"

namespace eng {

class PointerMarker : public Behaviour {
public:
    float groundHeight = 0; // y of the ground plane, world units; default 0
    int burst = 12;         // particles shot at each press (with a ParticleEmitter); default 12
    int presses = 0;        // presses that reached the ground (run-time state)

    // Cycles the tint of the object's sprite through a few friendly colours.
    void NextColour();
    void onFrame() override;

    static void describe(ClassBuilder<PointerMarker>& c);

private:
    int colour_ = 0;
};

} // namespace eng
