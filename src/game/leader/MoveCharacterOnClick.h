#pragma once
// The steered character. While the pointer is held, every physics step casts the tap ray and, when
// its first hit lies on the floor layer, sends the character's navigation agent there. Every frame it
// drives the walk animation, switches the whistle's object on while the character walks and off
// while it stands, places and animates the destination marker, and shows a trail that depends on the
// ground under the character (dust, snow, water, mud), with its water line over the feet while it
// wades. After all updates it faces the end of its path. Disabled (another character takes over), it
// sleeps, lets its whole chain go and switches the whistle off.
//
// Ground kinds by navigation area mask: 8 snow, 32 water, 64 mud, anything else ordinary ground.
// Switching an emitter on or off changes its emission only.
//
// Operations: MoveToPosition, MouseDown

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundClip.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEmitter.h"

class Whistle;

class MoveCharacterOnClick : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<MoveCharacterOnClick>& c);

    std::string layersInclude;                // level data: name of the floor layer; default ""
    int32_t maskFloor = -1;                   // state: that layer's index (not a mask), at start
    eng::Vec3 lastPosition{0};                // state: position at the end of the last frame step
    eng::Ref<eng::NavAgent> agent;            // state: the agent on this object, found at start
    eng::Ref<eng::AnimationController> pAnim; // level data: the character's controller; default none
    eng::Ref<eng::SceneObject> objectLookingForDistance; // level data: the destination marker
    float distanceActivation = 1;           // level data: units of path left at which the marker's arrival
                                            // state plays; default 1
    std::string animationToTriggerOnObject; // level data: the marker's arrival state; default ""
    eng::Ref<Whistle> Whitle;               // level data: the character's whistle; default none
    eng::Ref<eng::AnimationController> objectAnimator;    // state: first controller on or below the marker
    bool isnotTriggerYet = false;                         // state: the arrival animation is armed
    eng::Ref<eng::ParticleEmitter> fx_Smoke;              // level data: dust trail on ordinary ground
    eng::Ref<eng::ParticleEmitter> fx_Water;              // level data: water trail
    eng::Ref<eng::ParticleEmitter> fx_Water_splatch;      // level data: water splash
    eng::Ref<eng::ParticleEmitter> fx_Mud;                // level data: mud trail
    eng::Ref<eng::ParticleEmitter> fx_Snow;               // level data: snow trail
    std::shared_ptr<eng::SoundClip> clipWhenEnterOnWater; // level data: played stepping into water
    eng::Ref<eng::SceneObject> waterLine; // level data: shown while in water, over the feet; default none
    double timeStartMud = 0;              // state: game time at which the mud trail ends; 0: none
    eng::Vec3 lastDestination{0};         // state: last known end of the agent's path
    bool hitFloor = false;                // state: a held pointer hit the floor since the
                                          // marker was last placed
    float mudFxTimeOn = 10;               // level data: seconds the mud trail lasts after the
                                          // last frame in mud; default 10
    int32_t currentLayer = -1;            // state: area mask last sampled; -1: none yet

    // Arms the arrival animation, enables the agent and sends it to `destination`.
    void MoveToPosition(eng::Vec3 destination);

    void onStart() override;
    // The pointer ray, while the pointer is held.
    void onPhysicsStep() override;
    void onFrame() override;
    // Faces the last corner of the path.
    void onLateFrame() override;
    // Trails off, "Sleeping", the chain let go and the whistle off.
    void onDisable() override;

    // Reach of the pointer ray, units.
    static constexpr float kRayLength = 100;

protected:
    // Casts the pointer ray; a first hit on the floor layer moves the character there.
    void MouseDown();

private:
    void CheckFX();
    void setWhistleActive(bool on);
};
