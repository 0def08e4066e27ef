#pragma once
// A paint zone: dyes every sheep that walks through it (the colour-mixing table decides the result
// from the wool it has and the paint), and can also play an animation and send by-name messages to the
// sheep and to another object (a fruit tree makes a sheep eat that way).
//
// With triggerAfterSecondEnable the zone's sphere is switched off when the zone is first enabled and
// the zone works from its second enabling on (a zone a level switches on later).

#include "engine/anim/AnimationController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Sprite.h"

class ChangeWhool : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ChangeWhool>& c);

    // --- level data ---
    std::shared_ptr<eng::Sprite> whool;                // the paint; default none
    bool playAnimationOnEnter = false;                 // play animationToPlay on animatorTarget
    eng::Ref<eng::AnimationController> animatorTarget; // where to play it; default none
    std::string animationToPlay;                       // the state's name
    bool callMethodeOnSheepOnEnter = false;            // send methodeToCallOnSheep to the sheep
    std::string methodeToCallOnSheep;                  // that message's name (no argument)
    bool callMethodeOnTargetWhenSheepOnEnter = false;  // send methodeToCallOnTarget to target
    std::string methodeToCallOnTarget;                 // that message's name (no argument)
    eng::Ref<eng::SceneObject> target;                 // receiver of the second message
    bool isWhoolDelay = false;                         // hold the new wool as pending, do not dye yet
    bool triggerAfterSecondEnable = false;             // works from its second enabling on
    bool preventSpamIfWhoolIsTheSame = false;          // let a sheep already wearing the paint pass

    // --- run-time state ---
    eng::Ref<eng::Collider> pSphere; // the zone's collider

    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(eng::Collider& other) override;
};
