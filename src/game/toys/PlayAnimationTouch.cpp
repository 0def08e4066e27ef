/*
 * Turns touches into a parameter change on an animation controller. onStart settles the target and
 * its controller, OnTouch flips val and drives the parameter, and onEnable sends val again in bool
 * mode. Until the controller has been found, onEnable sends nothing.
 */
#include "game/toys/PlayAnimationTouch.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void PlayAnimationTouch::describe(eng::ClassBuilder<PlayAnimationTouch>& c) {
    c.base<Touchable>();
    c.field("isRealyTriggerByClick", &PlayAnimationTouch::isRealyTriggerByClick,
            "registers for taps; default true");
    c.field("isTrigger", &PlayAnimationTouch::isTrigger,
            "fires a trigger (true) or flips a bool; default true");
    c.state("pAnim", &PlayAnimationTouch::pAnim);
    c.field("nameAnimationTrigger", &PlayAnimationTouch::nameAnimationTrigger,
            "trigger or bool parameter; default \"Click\"");
    c.field("animationTarget", &PlayAnimationTouch::animationTarget,
            "object whose controller is driven; default own");
    c.state("val", &PlayAnimationTouch::val);
}
ENG_REGISTER(PlayAnimationTouch)

void PlayAnimationTouch::onEnable() {
    // Skipping the base call is what keeps this object from being registered for taps.
    if (isRealyTriggerByClick) Touchable::onEnable();
    if (eng::AnimationController* a = pAnim.get(); a && !isTrigger) a->setBool(nameAnimationTrigger, val);
}

void PlayAnimationTouch::onStart() {
    // Must come first: the next line and the error in OnTouch both use animationTarget unchecked.
    if (!animationTarget) animationTarget = &object();
    pAnim = animationTarget->getComponent<eng::AnimationController>();
}

void PlayAnimationTouch::OnTouch() {
    // onStart only looks up references, so running it again later does not undo the flip below.
    if (!hasStarted()) onStart(); // called by another behaviour before this one started
    // Flipped before the controller check, so IsOpen changes even when nothing can be animated.
    val = !val;
    eng::AnimationController* a = pAnim.get();
    if (!a) {
        log().error("No animator on " + animationTarget->name());
        return;
    }
    if (isTrigger)
        a->setTrigger(nameAnimationTrigger);
    else
        a->setBool(nameAnimationTrigger, val);
}
