/*
 * Builds a prop's tap responses at run time. After the start a routine waits a random time, then
 * adds each chosen responder and copies its settings from the fields here. Adding enables a
 * responder at once, so the settings are written over what its onEnable has already set. After
 * that the responders run by themselves.
 */
#include "game/toys/TouchCafe.h"

#include "engine/core/Random.h"
#include "game/toys/PlayAnimationTouch.h"
#include "game/toys/PlayAudioTouch.h"
#include "game/toys/PropRandom.h"
#include "game/toys/RotateTouch.h"
#include "game/toys/SquashTouch.h"

ENG_ENUM(TouchCafe::MouvementType, "TouchCafe.MouvementType", {{"XY", 0}, {"OnlyX", 1}, {"OnlyY", 2}})

void TouchCafe::describe(eng::ClassBuilder<TouchCafe>& c) {
    c.field("useSquash", &TouchCafe::useSquash, "add a squash; default false");
    c.field("elasticitySquash", &TouchCafe::elasticitySquash, "its elasticity; default 2");
    c.field("amplitudeMinSquach", &TouchCafe::amplitudeMinSquach, "its amplitudeMin; default (0.9, 0.9)");
    c.field("amplitudeMaxSquach", &TouchCafe::amplitudeMaxSquach, "its amplitudeMax; default (1, 1)");
    c.field("typeMouvement", &TouchCafe::typeMouvement, "its typeDeMouvement; default XY");
    c.field("useRotation", &TouchCafe::useRotation, "add a rocking; default false");
    c.field("elasticityRotation", &TouchCafe::elasticityRotation, "its elasticity; default 2");
    c.field("amplitudeRotation", &TouchCafe::amplitudeRotation, "its amplitude, degrees; default 50");
    c.field("target", &TouchCafe::target, "squashed and rocked object; default this one");
    c.field("switchValue", &TouchCafe::switchValue, "the rocking's SwitchEveryTouch; default true");
    c.field("useSound", &TouchCafe::useSound, "add a sound responder; default false");
    c.field("sound", &TouchCafe::sound, "its clip; default none");
    c.field("pitch", &TouchCafe::pitch, "keep its random pitch, else 1; default true");
    c.field("useAnim", &TouchCafe::useAnim, "add an animation responder; default false");
    c.field("animName", &TouchCafe::animName, "its parameter; default \"Click\"");
    c.field("animationTarget", &TouchCafe::animationTarget, "its animation target; default none");
    c.field("AnimeisTrigger", &TouchCafe::AnimeisTrigger, "its trigger flag; default true");
    // Bound to the wrapper, which hands the coroutine to startRoutine.
    c.op("DelayStart", &TouchCafe::startDelay);
    c.op("InitSquash", &TouchCafe::InitSquash);
    c.op("InitRotation", &TouchCafe::InitRotation);
    c.op("InitSound", &TouchCafe::InitSound);
    c.op("InitAnimationTrigger", &TouchCafe::InitAnimationTrigger);
}
ENG_REGISTER(TouchCafe)

eng::Routine TouchCafe::DelayStart() {
    // Until the wait is over this routine has added no responder. The stream is seeded from the
    // run and the path, so a replay waits the same time.
    co_await eng::wait::seconds(propRandom(*this).range(0.0f, 2.0f));
    if (useSquash) InitSquash();
    if (useRotation) InitRotation();
    if (useSound) InitSound();
    if (useAnim) InitAnimationTrigger();
}

void TouchCafe::InitSquash() {
    // Added responders are enabled at once and start later, so the squash reads its rest scale from
    // the target written here.
    auto* s = object().addComponent<SquashTouch>();
    // May stay positive for a mirrored target: SquashTouch::onStart turns its sign to match the
    // scale.
    s->amplitudeMin = amplitudeMinSquach;
    s->amplitudeMax = amplitudeMaxSquach;
    s->elasticity = elasticitySquash;
    // onEnable has already put this object in Target, so the wanted one must be written
    // afterwards.
    s->Target = &squashTarget();
    // The two enums are separate types matched by value, so OnlyY, for one, must stay 2 in both.
    s->typeDeMouvement = SquashTouch::MouvementType(int32_t(typeMouvement));
}

void TouchCafe::InitRotation() {
    auto* r = object().addComponent<RotateTouch>();
    r->elasticity = elasticityRotation;
    r->amplitude = amplitudeRotation;
    r->Target = &squashTarget();
    // The flip comes before the swing, so with true and amplitude 50 the first tap rocks with -50.
    r->SwitchEveryTouch = switchValue;
    // The rest angles were read from this object when it was enabled; the object it rocks is the one
    // that must come back to them.
    r->positionInitial = squashTarget().localEulerAngles();
}

void TouchCafe::InitSound() {
    auto* a = object().addComponent<PlayAudioTouch>();
    a->clip = sound;
    // Equal bounds leave a random pitch nothing to vary; otherwise the responder's own bounds
    // stay.
    if (!pitch) a->pitchMin = a->pitchMax = 1;
}

void TouchCafe::InitAnimationTrigger() {
    auto* a = object().addComponent<PlayAnimationTouch>();
    a->isTrigger = AnimeisTrigger;
    a->animationTarget = animationTarget;
    a->nameAnimationTrigger = animName;
}
