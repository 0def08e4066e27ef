#pragma once
// Loads a named scene when LaunchWithStream is invoked by name, optionally after switching behaviours
// off, raising an animation flag and waiting a delay (so a button animation can play first).
//
// Operations: LaunchWithStream, StartDelay

#include "engine/anim/AnimationController.h"
#include "engine/core/Registry.h"

class LaunchLevel : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<LaunchLevel>& c);

    std::string levelToLauch;                        // level data: scene to load
    bool triggerAnimation = false;                   // level data: raise `boolName` on `animator` first
    eng::Ref<eng::AnimationController> animator;     // level data
    std::string boolName;                            // level data: bool parameter set to true
    bool isDelay = false;                            // level data: wait `delay` before loading
    float delay = 0;                                 // level data: seconds of game time
    std::vector<eng::Ref<eng::Behaviour>> toDisable; // level data: switched off at launch

    // Starts the launch; does nothing while this behaviour is disabled.
    void LaunchWithStream();

private:
    eng::Routine StartDelay();
};
