/*
 * Polls the back key every frame and answers with one of three actions: quit, load a scene, or
 * play the back animation through GoBack.
 */
#include "game/level/WaitFormBack.h"

#include "engine/core/Engine.h"

void WaitFormBack::describe(eng::ClassBuilder<WaitFormBack>& c) {
    c.field("anim", &WaitFormBack::anim, "controller that shows the back action");
    c.field("animToPlay", &WaitFormBack::animToPlay, "state played on anim");
    c.field("isExit", &WaitFormBack::isExit, "the back key quits; default false");
    c.field("isShortCut", &WaitFormBack::isShortCut, "the back key loads levelToLaunch; default false");
    c.field("levelToLaunch", &WaitFormBack::levelToLaunch, "scene loaded by the shortcut");
    c.op("GoBack", &WaitFormBack::GoBack);
}
ENG_REGISTER(WaitFormBack)

void WaitFormBack::onFrame() {
    if (!engine().input().buttonDown("Cancel")) return;
    // Quitting takes precedence when both flags are set, and the animation runs only when neither
    // is.
    if (isExit)
        engine().quit();
    else if (isShortCut)
        engine().loadScene(levelToLaunch);
    else
        startRoutine(GoBack());
}

eng::Routine WaitFormBack::GoBack() {
    eng::AnimationController* a = anim.get();
    if (!a) {
        log().error("Can't find anim of WaitFormBack on " + object().name());
        co_return;
    }
    a->play(animToPlay);
    co_await eng::wait::seconds(0.5);
    // The controller is fetched again because it may have been destroyed during the half-second
    // wait, which would leave the earlier pointer dangling.
    if (eng::AnimationController* still = anim.get()) still->setTrigger("Pressed");
}
