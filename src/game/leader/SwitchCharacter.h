#pragma once
// Several shepherds in one level, one steered at a time. This sits on each of them beside its
// MoveCharacterOnClick. The steered one is not tappable; the others stand idle until tapped. A tap on
// an idle one asks the steered one (the camera manager's target) to hand over: that one loses its
// controller (it sleeps and lets its chain go), finishes the walk it was on, and only then becomes
// tappable; the tapped one gets the controller, its whistle indicator and the camera.
//
// The character has a child "Wisthle" whose first child is the whistle indicator. In a level framed by
// the follow camera instead of the camera manager, the follow camera's target is the steered one.
//
// Operations: OnTouch, OnRelease, DisableCharacter

#include "engine/anim/AnimationController.h"
#include "engine/nav/NavAgent.h"
#include "game/input/Touchable.h"

class CameraManager;
class FollowObject;
class MoveCharacterOnClick;

class SwitchCharacter : public Touchable {
public:
    static void describe(eng::ClassBuilder<SwitchCharacter>& c);

    bool isEnableByDefault = false;              // level data: steered when the level starts; default false
    eng::Ref<MoveCharacterOnClick> goToPosition; // state: the controller on this object, found at start
    eng::Ref<CameraManager> camFollow;           // state: the camera manager on the main camera
    eng::Ref<eng::AnimationController> pAnim;    // level data: the character's animation controller
    eng::Ref<eng::NavAgent> agent;               // state: the agent on this object, found at start
    bool waitInteraction = false;                // state: idle, and a tap switches to this character

    // Switches to this character, when it is idle.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}
    // Asked of the steered character: hides its indicator (always), then hands over unless it is idle
    // itself. True when it handed over. `finalDestination` (where the new one stands) is not used.
    bool DisableCharacter(eng::Vec3 finalDestination);

    void onStart() override;
    // A character switched away from becomes idle once its last walk is over.
    void onFrame() override;

    // A character this close to its agent's destination has finished its walk, units.
    static constexpr float kArrived = 0.1f;

private:
    void showIndicator(bool on);
    eng::Ref<FollowObject> followCamera_; // the follow camera on the main camera, where it frames the play
};
