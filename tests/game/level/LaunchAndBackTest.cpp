// Scene launching after an optional flag and delay, and the back key.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "game/level/LaunchLevel.h"
#include "game/level/WaitFormBack.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Tests LaunchLevel and WaitFormBack on a button that carries a small animator controller.
// LaunchTest wires the launcher to the animator flag "Go" and to a second behaviour that a launch
// switches off. The tests send "LaunchWithStream" or queue the "Cancel" button, then run frames,
// because scene changes happen in a frame and not inside the call. No transition leads into the
// controller's "Back" state, so it is reached only by being played directly, and only the
// "Pressed" trigger leads from it to "Done".
std::shared_ptr<AnimatorController> buttonController(Engine& engine) {
    auto a = std::make_shared<AnimatorController>();
    Json j = Json::parse(R"({"kind": "animator",
        "parameters": [{"name": "Go", "type": "bool"}, {"name": "Pressed", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "loop": true}, {"name": "Back", "length": 2},
                                                {"name": "Done", "length": 1}],
                    "transitions": [{"from": "Back", "to": "Done", "conditions": [{"param": "Pressed"}]}]}]})");
    EXPECT_EQ(readAnimatorController(engine, j, "button", *a), "");
    return a;
}

struct LaunchTest : test::EngineTest {
    // Members are initialised in the order they are declared, so the scene, the button and its
    // components must stay in this order.
    Scene& scene = engine.newScene("start");
    SceneObject* button = scene.createObject("Button");
    AnimationController* anim = button->addComponent<AnimationController>();
    LaunchLevel* launch = button->addComponent<LaunchLevel>();
    Behaviour* other = button->addComponent<LaunchLevel>(); // any behaviour to switch off
    LaunchTest() {
        anim->setController(buttonController(engine));
        launch->levelToLauch = "demo";
        launch->animator = anim;
        launch->boolName = "Go";
        // The empty reference stands for a list entry with nothing in it, which a launch has to
        // skip.
        launch->toDisable = {Ref<Behaviour>(other), Ref<Behaviour>()};
    }
};

} // namespace

TEST_F(LaunchTest, ADisabledLauncherDoesNothingNotEvenTheFlag) {
    launch->triggerAnimation = true;
    launch->setEnabled(false);
    button->sendMessage("LaunchWithStream");
    frames(2);
    // The flag is checked as well as the scene, since a launcher that tested its enabled state
    // only before loading would already have set it.
    EXPECT_FALSE(anim->getBool("Go"));
    EXPECT_TRUE(other->enabled());
    EXPECT_EQ(engine.scene()->name(), "start");
}

TEST_F(LaunchTest, WithADelayTheSceneChangesThatLongAfterTheCallAndTheListIsOffAtOnce) {
    launch->triggerAnimation = true;
    launch->isDelay = true;
    launch->delay = 2;
    frames(1);
    double called = engine.time().gameTime;
    button->sendMessage("LaunchWithStream");
    // No frame has run since the message, so the flag and the switched-off list are effects of the
    // call itself; only the scene change waits.
    EXPECT_TRUE(anim->getBool("Go"));
    EXPECT_FALSE(other->enabled());
    // The five-second limit ends the loop if the scene never changes, so a failure is reported
    // instead of hanging.
    while (engine.scene()->name() == "start" && engine.time().gameTime < called + 5)
        engine.frame(1.0f / 60);
    EXPECT_EQ(engine.scene()->name(), "demo");
    // The change can only fall on a frame, so one and a half frames, 0.025 s, are allowed either
    // way.
    EXPECT_NEAR(engine.time().gameTime - called, 2.0, 1.5 / 60);
}

TEST_F(LaunchTest, WithoutADelayTheSceneChangesAtTheEndOfTheFrame) {
    button->sendMessage("LaunchWithStream");
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "demo");
}

TEST_F(LaunchTest, AFailedLoadKeepsTheSceneAndGivesBackWhatTheLaunchSwitchedOff) {
    launch->triggerAnimation = true;
    launch->levelToLauch = "no_such_level";
    button->sendMessage("LaunchWithStream");
    EXPECT_FALSE(other->enabled());
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "start");
    EXPECT_TRUE(other->enabled()) << "the other buttons work again";
    // The flag is taken back along with the list, so the button is ready for the second launch
    // below.
    EXPECT_FALSE(anim->getBool("Go"));
    EXPECT_NE(engine.sceneError.find("no_such_level"), std::string::npos) << engine.sceneError;
    // The child can try again (or press another button).
    launch->levelToLauch = "demo";
    button->sendMessage("LaunchWithStream");
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "demo");
}

TEST_F(LaunchTest, TheBackKeyQuitsJumpsOrPlaysItsAnimationThenPresses) {
    struct Case {
        bool isExit, isShortCut;
        bool quits;
        std::string scene;
    };
    // The first case sets both flags and expects a quit with the scene unchanged: exit wins over
    // the shortcut.
    const Case cases[] = {{true, true, true, "start"}, {false, true, false, "demo"}};
    for (const Case& c : cases) {
        // Each case gets its own engine, because a quit request or a changed scene would carry
        // over into the next.
        Engine e(test::sourceRoot());
        Scene& s = e.newScene("start");
        auto* back = s.createObject("Back")->addComponent<WaitFormBack>();
        back->isExit = c.isExit;
        back->isShortCut = c.isShortCut;
        back->levelToLaunch = "demo";
        e.frame(1.0f / 60);
        e.input().queueButton("Cancel");
        e.frame(1.0f / 60);
        EXPECT_EQ(e.quitRequested(), c.quits);
        EXPECT_EQ(e.scene()->name(), c.scene);
    }

    // Neither isExit nor isShortCut is set here, which leaves the animation as the effect of the
    // key.
    auto* back = button->addComponent<WaitFormBack>();
    back->anim = anim;
    back->animToPlay = "Back";
    frames(1);
    engine.input().queueButton("Cancel");
    frames(1);
    EXPECT_EQ(anim->currentState().name, "Back") << "played at once";
    // 0.45 s is just short of the half second and the next 0.1 s takes it past. "Back" lasts 2 s,
    // so it cannot have run out by itself.
    runFor(0.45);
    EXPECT_EQ(anim->currentState().name, "Back");
    runFor(0.1);
    EXPECT_EQ(anim->currentState().name, "Done") << "\"Pressed\" half a second later";
    EXPECT_FALSE(engine.quitRequested());
}
