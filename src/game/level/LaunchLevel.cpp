/*
 * Launches a scene in a fixed order: switch off the listed behaviours, raise the animation flag,
 * then load at once or through StartDelay. The delay gives the animation time to show before the
 * scene is replaced.
 */
#include "game/level/LaunchLevel.h"

#include "engine/core/Engine.h"

void LaunchLevel::describe(eng::ClassBuilder<LaunchLevel>& c) {
    c.field("levelToLauch", &LaunchLevel::levelToLauch, "scene name to load");
    c.field("triggerAnimation", &LaunchLevel::triggerAnimation,
            "set boolName on animator first; default false");
    c.field("animator", &LaunchLevel::animator, "controller that gets the flag");
    c.field("boolName", &LaunchLevel::boolName, "bool parameter set to true");
    c.field("isDelay", &LaunchLevel::isDelay, "wait before loading; default false");
    c.field("delay", &LaunchLevel::delay, "seconds of game time; default 0");
    c.field("toDisable", &LaunchLevel::toDisable, "behaviours switched off at launch");
    c.op("LaunchWithStream", &LaunchLevel::LaunchWithStream);
    c.op("StartDelay", &LaunchLevel::StartDelay);
}
ENG_REGISTER(LaunchLevel)

void LaunchLevel::LaunchWithStream() {
    // If toDisable lists this behaviour, a second call stops here.
    if (!enabled()) return;
    for (auto& b : toDisable)
        if (eng::Behaviour* x = b.get()) x->setEnabled(false);
    if (triggerAnimation) {
        if (eng::AnimationController* a = animator.get())
            a->setBool(boolName, true);
        else
            log().error("Can't find animator of LaunchLevel on " + object().name());
    }
    if (isDelay)
        startRoutine(StartDelay());
    else
        engine().loadScene(levelToLauch);
}

eng::Routine LaunchLevel::StartDelay() {
    co_await eng::wait::seconds(delay);
    engine().loadScene(levelToLauch);
}
