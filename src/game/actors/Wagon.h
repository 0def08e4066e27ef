#pragma once
// A wagon trails what it follows (the locomotive, or the wagon ahead) at the offset it had when it
// started, in world axes; it never turns, and it follows the train's jump back to the start of the track.

#include "engine/core/Registry.h"

class Wagon : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<Wagon>& c);

    eng::Ref<eng::SceneObject> follow; // level data: what the wagon trails
    eng::Vec3 diff{0};                 // state: follow's position minus the wagon's, taken at start

    void onStart() override;
    // After every frame step, so it keeps up with the train in the same frame.
    void onLateFrame() override;
};
