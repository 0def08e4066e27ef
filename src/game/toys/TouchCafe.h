#pragma once
// A configurator for props: shortly after the level starts (a random 0 to 2 seconds, so props placed
// together do not all wake at once) it adds to its own object any mix of a squash, a rocking, a sound
// and an animation responder, filled in from its own fields. All of them answer the same taps.
//
// When `target` is another object, the added rocking reads its rest angles from that target (the
// object it rocks), not from this one; when the target is this object both are the same.
// Operations: DelayStart, InitSquash, InitRotation, InitSound, InitAnimationTrigger

#include "engine/audio/SoundClip.h"
#include "engine/core/Registry.h"

class TouchCafe : public eng::Behaviour {
public:
    // The same values as SquashTouch::MouvementType, copied into it as a number.
    enum class MouvementType : int32_t { XY = 0, OnlyX = 1, OnlyY = 2 };
    static void describe(eng::ClassBuilder<TouchCafe>& c);

    bool useSquash = false;                          // level data: add a SquashTouch; default false
    float elasticitySquash = 2;                      // level data: its elasticity; default 2
    eng::Vec2 amplitudeMinSquach{0.9f, 0.9f};        // level data: its amplitudeMin; default (0.9, 0.9)
    eng::Vec2 amplitudeMaxSquach{1, 1};              // level data: its amplitudeMax; default (1, 1)
    MouvementType typeMouvement = MouvementType::XY; // level data: its typeDeMouvement; default XY
    bool useRotation = false;                        // level data: add a RotateTouch; default false
    float elasticityRotation = 2;                    // level data: its elasticity; default 2
    float amplitudeRotation = 50;                    // level data: its amplitude, degrees; default 50
    eng::Ref<eng::SceneObject> target;               // level data: squashed and rocked; default this one
    bool switchValue = true;                    // level data: the rocking's SwitchEveryTouch; default true
    bool useSound = false;                      // level data: add a PlayAudioTouch; default false
    std::shared_ptr<eng::SoundClip> sound;      // level data: its clip; default none
    bool pitch = true;                          // level data: keep its random pitch (else 1); default true
    bool useAnim = false;                       // level data: add a PlayAnimationTouch; default false
    std::string animName = "Click";             // level data: its parameter name; default "Click"
    eng::Ref<eng::SceneObject> animationTarget; // level data: its animation target; default none
    bool AnimeisTrigger = true;                 // level data: its trigger flag; default true

    // Starts the delayed set-up.
    void onStart() override { startDelay(); }

private:
    void startDelay() { startRoutine(DelayStart()); }
    eng::Routine DelayStart();
    eng::SceneObject& squashTarget() { return target ? *target : object(); }
    void InitSquash();
    void InitRotation();
    void InitSound();
    void InitAnimationTrigger();
};
