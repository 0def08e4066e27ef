#pragma once
// Watches the back key (the virtual button "Cancel"): quits, jumps to a scene, or plays a state on an
// animation controller and half a second later raises its trigger "Pressed".
//
// Operations: GoBack

#include "engine/anim/AnimationController.h"
#include "engine/core/Registry.h"

class WaitFormBack : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<WaitFormBack>& c);

    eng::Ref<eng::AnimationController> anim; // level data: shows the back action
    std::string animToPlay;                  // level data: state played on it
    bool isExit = false;                     // level data: the back key quits the game
    bool isShortCut = false;                 // level data: the back key loads levelToLaunch at once
    std::string levelToLaunch;               // level data

    void onFrame() override;

private:
    eng::Routine GoBack();
};
