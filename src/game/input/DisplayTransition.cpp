/*
 * Replays one animation state on request, using a controller reference that is found at start or
 * on the first call that needs it.
 */
#include "game/input/DisplayTransition.h"

#include "engine/core/Log.h"

void DisplayTransition::describe(eng::ClassBuilder<DisplayTransition>& c) {
    c.field("animationName", &DisplayTransition::animationName, "state restarted by Display");
    c.state("animator", &DisplayTransition::animator);
    c.op("Display", &DisplayTransition::Display);
}
ENG_REGISTER(DisplayTransition)

void DisplayTransition::onStart() {
    animator = object().getComponent<eng::AnimationController>();
}

void DisplayTransition::Display() {
    // A call that comes before this behaviour started still finds the controller.
    if (!animator) animator = object().getComponent<eng::AnimationController>();
    // A missing controller is searched for again on each call, so one added later is found; until
    // then every call logs.
    if (eng::AnimationController* a = animator.get())
        a->play(animationName, 0, 0.0f);
    else
        log().error("No animator on " + object().name());
}
