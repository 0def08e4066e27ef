#pragma once
// Shows an animated object again from the beginning: Display() restarts the state `animationName` on
// layer 0 of the object's animation controller. The destination marker answers "Display" with it.
//
// Operations: Display

#include "engine/anim/AnimationController.h"
#include "engine/core/Registry.h"

class DisplayTransition : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<DisplayTransition>& c);

    std::string animationName;                   // level data: the state restarted; default ""
    eng::Ref<eng::AnimationController> animator; // state: the controller on this object, found at start

    // Finds the animation controller on this object.
    void onStart() override;
    // Restarts animationName on layer 0 from normalised time 0.
    void Display();
};
