#pragma once
// A tappable animation: a tap fires the trigger `nameAnimationTrigger` on the controller of
// `animationTarget` (the own object when none), or, with `isTrigger` off, flips the bool of that name.
// Other behaviours may call OnTouch directly (the boat at a landing, a touch relay); with
// `isRealyTriggerByClick` off it answers only them, not the player's taps.
//
// Operations: OnTouch, OnRelease

#include "engine/anim/AnimationController.h"
#include "game/input/Touchable.h"

class PlayAnimationTouch : public Touchable {
public:
    static void describe(eng::ClassBuilder<PlayAnimationTouch>& c);

    bool isRealyTriggerByClick = true; // level data: registers for taps; default true
    bool isTrigger = true;             // level data: fire a trigger (true) or flip a bool; default true
    eng::Ref<eng::AnimationController> pAnim;   // state: the target's controller, found at start
    std::string nameAnimationTrigger = "Click"; // level data: the trigger or bool parameter; default "Click"
    eng::Ref<eng::SceneObject>
        animationTarget; // level data: whose controller is driven; default the own object
    bool val = false;    // state: the bool, flipped on every tap in both modes

    // --- properties ---
    const std::string& NameAnimationTrigger() const { return nameAnimationTrigger; }
    void setNameAnimationTrigger(std::string name) { nameAnimationTrigger = std::move(name); }
    eng::SceneObject* AnimationTarget() const { return animationTarget.get(); }
    void setAnimationTarget(eng::SceneObject* target) { animationTarget = target; }
    bool IsOpen() const { return val; }

    // Registers for taps (when isRealyTriggerByClick) and gives the controller the bool as it was:
    // switching an object off resets its controller's parameters.
    void onEnable() override;
    // Settles the target (the own object when none) and finds its controller.
    void onStart() override;
    // Flips val, then fires the trigger or sets the bool to the new val.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}
};
