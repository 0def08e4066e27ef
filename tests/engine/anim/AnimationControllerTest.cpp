/*
 * Drives an animation controller through an engine frame by frame and checks what comes out:
 * states, sprites, events, curve poses and logged errors. ControllerFixture puts a FakeSprite, an
 * EventProbe and the controller on one object; a test sets parameters or calls play, then run
 * advances game time. Expected times depend on how a state was entered: a transition leaves the
 * new state at time 0 in the frame that takes it, while a state started by play already advances
 * in the next frame. BadControllers runs no frames and checks only the reader's error text.
 */
#include "AnimTestKit.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using animtest::EventProbe;
using animtest::FakeSprite;
using eng::AnimationController;

// Walk has four sprites at frameRate 4, so it lasts 4 / 4 = 1 s and shows each for 0.25 s. mood
// has to start away from 0, since Idle leaves for Sulk when it equals 0. Walk returns to Idle only
// when both of its conditions hold, so either speed or isWalking alone keeps it going. A changed
// length, frame rate or event time shifts the numbers that the tests below expect.
const char* kCritter = R"({
  "kind": "animator",
  "parameters": [
    {"name": "speed", "type": "float"},
    {"name": "isWalking", "type": "bool"},
    {"name": "mood", "type": "int", "default": 1},
    {"name": "Jump", "type": "trigger"}
  ],
  "layers": [{
    "name": "Base", "default": "Idle",
    "states": [
      {"name": "Idle", "loop": true, "sprites": ["idle"]},
      {"name": "Walk", "loop": true, "frameRate": 4, "sprites": ["walk0", "walk1", "walk2", "walk3"],
       "events": [{"time": 0.25, "call": "Footstep"}, {"time": 0.75, "call": "Footstep"}]},
      {"name": "Jump", "length": 0.5, "sprites": ["jump"]},
      {"name": "Eat", "length": 1, "sprites": ["eat"],
       "events": [{"time": 0, "call": "Say", "arg": "munch"}, {"time": 1, "call": "Say", "arg": "done"}]},
      {"name": "Sulk", "sprites": ["idle"]}
    ],
    "transitions": [
      {"from": "*", "to": "Jump", "conditions": [{"param": "Jump"}]},
      {"from": "Idle", "to": "Walk", "conditions": [{"param": "speed", "greater": 0.1}]},
      {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalking", "is": true}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"param": "speed", "less": 0.1}, {"param": "isWalking", "is": false}]},
      {"from": "Jump", "to": "Idle", "exitTime": 1},
      {"from": "Eat", "to": "Idle", "exitTime": 1},
      {"from": "Idle", "to": "Sulk", "conditions": [{"param": "mood", "equals": 0}]},
      {"from": "Sulk", "to": "Idle", "conditions": [{"param": "mood", "notEquals": 0}]}
    ]
  }]
})";

// Members are initialised in the order they are declared, and each one here uses one above it: the
// engine makes the scene, the scene makes the critter, the critter makes its components. Keep that
// order when adding a member. The fixture never deletes the raw pointers it gets back.
struct ControllerFixture : ::testing::Test {
    eng::Engine engine;
    eng::Scene* scene = &engine.newScene();
    eng::SceneObject* critter = scene->createObject("Critter");
    FakeSprite* sprite = critter->addComponent<FakeSprite>();
    EventProbe* probe = critter->addComponent<EventProbe>();
    AnimationController* anim = critter->addComponent<AnimationController>();

    ControllerFixture() {
        // errors() counts captured messages, so capture has to be on before a test can cause any.
        engine.log().setCapture(true);
        // The sprites have to be in the assets before a controller that names them is read,
        // because the reader refuses an unknown sprite. GoogleTest calls SetUp after this
        // constructor, so kCritter finds all of its sprites.
        for (const char* n : {"idle", "walk0", "walk1", "walk2", "walk3", "jump", "eat", "blink"})
            animtest::addSprite(engine, n);
    }
    // GoogleTest builds a new fixture for each test, so no state or parameter carries over. A test
    // that needs other states calls setController again and replaces this one.
    void SetUp() override { anim->setController(animtest::controllerFrom(engine, kCritter)); }
    // Ten default frames make one second of game time. A larger dt gives one long frame, which may
    // pass several events or loops at once.
    void run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            engine.frame(dt);
    }
    // Counts over everything captured since the fixture was built. The comparison adds 0 or 1, so
    // messages at other levels do not count.
    size_t errors() {
        size_t n = 0;
        for (auto& l : engine.log().captured())
            n += l.level == eng::LogLevel::Error;
        return n;
    }
};

// The script acts on the fixture of the running case, and state is the name of the current state
// expected once it returns. The text in what only shows up in a failure message.
struct TransitionCase {
    const char* what;
    std::function<void(ControllerFixture&)> script;
    const char* state;
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class Transitions : public ControllerFixture, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, FollowTheParameters) {
    // Nothing else in this test advances time, so a script has to run the frames it needs.
    GetParam().script(*this);
    EXPECT_EQ(anim->currentState().name, GetParam().state) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Transitions,
    ::testing::Values(TransitionCase{"the default state first", [](auto& f) { f.run(3); }, "Idle"},
                      TransitionCase{"a float above its threshold",
                                     [](auto& f) {
                                         f.anim->setFloat("speed", 1);
                                         f.run(1);
                                     },
                                     "Walk"},
                      TransitionCase{"a float back below it",
                                     [](auto& f) {
                                         f.anim->setFloat("speed", 1);
                                         f.run(1);
                                         // 0 is below the limit of 0.1 and isWalking is still
                                         // false, so both conditions of Walk to Idle hold.
                                         f.anim->setFloat("speed", 0);
                                         f.run(1);
                                     },
                                     "Idle"},
                      TransitionCase{"every condition must hold",
                                     [](auto& f) {
                                         f.anim->setFloat("speed", 1);
                                         f.run(1);
                                         // speed 0 meets one condition of Walk to Idle, but
                                         // isWalking true fails the other, so the critter stays in
                                         // Walk.
                                         f.anim->setFloat("speed", 0);
                                         f.anim->setBool("isWalking", true);
                                         f.run(1);
                                     },
                                     "Walk"},
                      TransitionCase{"a bool",
                                     [](auto& f) {
                                         f.anim->setBool("isWalking", true);
                                         f.run(1);
                                     },
                                     "Walk"},
                      TransitionCase{"an int that equals",
                                     [](auto& f) {
                                         f.anim->setInteger("mood", 0);
                                         f.run(1);
                                     },
                                     "Sulk"},
                      TransitionCase{"an int that no longer equals",
                                     [](auto& f) {
                                         f.anim->setInteger("mood", 0);
                                         f.run(1);
                                         // The first frame went to Sulk on mood 0. Now 2 meets
                                         // notEquals 0 and leads back to Idle, where equals 0 no
                                         // longer holds.
                                         f.anim->setInteger("mood", 2);
                                         f.run(1);
                                     },
                                     "Idle"},
                      TransitionCase{"a trigger from any state wins over the state's own transitions",
                                     [](auto& f) {
                                         // With speed at 1, Idle to Walk holds in the same frame
                                         // as the jump, so the controller has to choose. The "*"
                                         // transition is also the first one listed in kCritter.
                                         f.anim->setFloat("speed", 1);
                                         f.anim->setTrigger("Jump");
                                         f.run(1);
                                     },
                                     "Jump"},
                      TransitionCase{"an exit time waits for the end of the state",
                                     [](auto& f) {
                                         f.anim->setTrigger("Jump");
                                         f.run(5); // 0.4 s into a 0.5 s jump
                                     },
                                     "Jump"},
                      TransitionCase{"and then leaves",
                                     [](auto& f) {
                                         f.anim->setTrigger("Jump");
                                         // The first frame enters Jump at time 0 and the other
                                         // five add 0.5 s. That is normalised time 1, where
                                         // exitTime 1 lets the state go.
                                         f.run(6);
                                     },
                                     "Idle"}));

TEST_F(ControllerFixture, ATriggerIsConsumedByTheFirstTransitionThatUsesIt) {
    anim->setTrigger("Jump");
    run(1);
    EXPECT_EQ(anim->currentState().name, "Jump");
    EXPECT_FALSE(anim->getTrigger("Jump"));
    // Two seconds are enough for the 0.5 s jump and the return to Idle. A trigger that was still
    // set would send the critter into Jump again through the "*" transition.
    run(20);
    EXPECT_EQ(anim->currentState().name, "Idle") << "jumped once, not again";

    // Across layers: the first layer's transition takes it, the second does not see it.
    auto twoLayers = animtest::controllerFrom(engine, R"({"kind": "animator",
      "parameters": [{"name": "Click", "type": "trigger"}],
      "layers": [
        {"name": "Body", "states": [{"name": "Rest"}, {"name": "Pop", "loop": true}],
         "transitions": [{"from": "*", "to": "Pop", "conditions": [{"param": "Click"}]}]},
        {"name": "Face", "states": [{"name": "Rest"}, {"name": "Pop", "loop": true}],
         "transitions": [{"from": "*", "to": "Pop", "conditions": [{"param": "Click"}]}]}]})");
    anim->setController(twoLayers);
    anim->setTrigger("Click");
    run(1);
    EXPECT_EQ(anim->currentState(0).name, "Pop");
    // Also shows that a layer that names no default starts in the first state it lists.
    EXPECT_EQ(anim->currentState(1).name, "Rest");
    // The body is already in Pop and may not restart itself, so the next click is the face's.
    anim->setTrigger("Click");
    run(1);
    EXPECT_EQ(anim->currentState(1).name, "Pop");
    EXPECT_FALSE(anim->getTrigger("Click"));
}

TEST_F(ControllerFixture, EventsFireAtTheirTimeOncePerLoop) {
    anim->setFloat("speed", 1);
    run(25); // Walk starts in the first frame (game time 0.1), then runs 2.4 s
    // The steps lie 0.25, 0.75, 1.25, 1.75 and 2.25 s into Walk. Each is noted in the first frame
    // that reaches it: the one due at 0.1 + 0.25 = 0.35 s is heard at 0.4 s. The count is asserted
    // because the loop below indexes five entries.
    ASSERT_EQ(probe->count("Footstep"), 5u);
    const double expected[] = {0.4, 0.9, 1.4, 1.9, 2.4};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(probe->heard[i].time, expected[i], 1e-6) << i;

    probe->heard.clear();
    // The frame goes from 2.4 to 4.4 s into Walk and passes the steps at 2.75, 3.25, 3.75 and 4.25
    // s. None may be dropped because the clip wrapped twice in between.
    run(1, 2.0f); // one long frame: two loops, four steps
    EXPECT_EQ(probe->count("Footstep"), 4u);
}

TEST_F(ControllerFixture, EventsAtTheStartAndTheEndOfAStateThatDoesNotLoopFireOnce) {
    anim->play("Eat");
    // This frame fires the event at time 0 and brings Eat to 0.1 s, so an event at the very start
    // is not skipped.
    run(1);
    ASSERT_EQ(probe->heard.size(), 1u);
    EXPECT_EQ(probe->heard[0].arg, "munch");
    run(8); // 0.9 s into the state
    EXPECT_EQ(probe->heard.size(), 1u);
    // The state reaches 1 s here, which both fires the end event and meets the exit time. The
    // event has to be sent although the same frame already leaves for Idle.
    run(1);
    ASSERT_EQ(probe->heard.size(), 2u);
    EXPECT_EQ(probe->heard[1].arg, "done");
    EXPECT_EQ(anim->currentState().name, "Idle");
    run(20);
    EXPECT_EQ(probe->heard.size(), 2u);
}

TEST_F(ControllerFixture, PlayStartsAStateFromANormalisedTime) {
    // Layer -1 leaves the choice of layer to the controller. The last argument is a share of the
    // state's length, which here equals 0.5 s because Walk lasts 1 s.
    anim->play("Walk", -1, 0.5f);
    EXPECT_EQ(anim->currentState().name, "Walk");
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 0.5f);
    EXPECT_EQ(anim->currentState().length, 1.0f);
    // Without this, speed 0 and isWalking false would send Walk back to Idle in the next frame.
    anim->setBool("isWalking", true);
    run(1);
    // 0.6 s at four frames a second is 2.4, so the third sprite shows.
    EXPECT_EQ(sprite->name(), "walk2");
    EXPECT_EQ(probe->count("Footstep"), 0u) << "the step at 0.25 was skipped";
    // Brings Walk to 0.8 s, past the step at 0.75 s.
    run(2);
    EXPECT_EQ(probe->count("Footstep"), 1u) << "the step at 0.75";

    anim->play("Walk"); // already playing: carries on
    EXPECT_NEAR(anim->currentState().normalizedTime, 0.8f, 1e-5);
    anim->play("Walk", 0, 0.0f); // with a time: restarts
    EXPECT_EQ(anim->currentState().normalizedTime, 0.0f);
    // The restart ran for 0.1 s, and 0.1 x 4 = 0.4 is still frame 0.
    run(1);
    EXPECT_EQ(sprite->name(), "walk0");
}

TEST_F(ControllerFixture, PlayWithoutALayerFindsTheLayerThatHoldsTheState) {
    anim->setController(animtest::controllerFrom(engine, R"({"kind": "animator", "layers": [
        {"name": "Body", "states": [{"name": "Idle", "loop": true}]},
        {"name": "Eyes", "states": [{"name": "Open", "loop": true},
                                    {"name": "Blink", "length": 0.2, "sprites": ["blink"], "spriteTarget": "children"}],
         "transitions": [{"from": "Blink", "to": "Open", "exitTime": 1}]}]})"));
    // A child with a sprite target of its own, so the checks below can tell which of the two
    // targets received the picture.
    auto* eyes = scene->createObject("Eyes", critter)->addComponent<FakeSprite>();
    anim->play("Blink");
    EXPECT_EQ(anim->currentState(0).name, "Idle");
    EXPECT_EQ(anim->currentState(1).name, "Blink");
    EXPECT_EQ(anim->layerIndex("Eyes"), 1);
    run(1);
    EXPECT_EQ(sprite->name(), "blink") << "\"children\" takes the object's own target first";
    EXPECT_EQ(eyes->writes, 0);
    // Blink has now had 0.3 s, more than its length of 0.2 s, so its exit time has led to Open.
    run(2);
    EXPECT_EQ(anim->currentState(1).name, "Open");
}

TEST_F(ControllerFixture, MissingNamesLogOneClearErrorEachAndChangeNothing) {
    // Each round makes the same six bad calls. Eighteen calls must log six errors, so that a
    // mistake made every frame does not flood the log.
    for (int i = 0; i < 3; ++i) {
        anim->play("Dance");
        anim->play("Idle", 4);
        anim->setFloat("sped", 1);
        anim->setBool("speed", true);
        // A read that fails still returns something usable: false here, and a state with an empty
        // name for the missing layer below.
        EXPECT_FALSE(anim->getBool("isRunning"));
        EXPECT_EQ(anim->currentState(7).name, "");
        run(1);
    }
    EXPECT_EQ(errors(), 6u);
    EXPECT_TRUE(engine.log().contains(
        eng::LogLevel::Error,
        "AnimationController on \"Critter\" (animator \"test\"): no state \"Dance\" to play"));
    EXPECT_TRUE(engine.log().contains(eng::LogLevel::Error,
                                      "AnimationController on \"Critter\" (animator \"test\"): "
                                      "parameter \"speed\" is a float, not a bool (setBool)"));
    EXPECT_EQ(anim->currentState().name, "Idle");
    // setBool was called on this float parameter, and the refused call must not have altered it.
    EXPECT_EQ(anim->getFloat("speed"), 0);

    // A component that was never given a controller has to get through calls and a frame too, and
    // its error says what is missing instead of naming a state.
    auto* bare = scene->createObject("Bare")->addComponent<AnimationController>();
    bare->play("Idle");
    bare->setTrigger("Jump");
    run(1);
    EXPECT_TRUE(engine.log().contains(
        eng::LogLevel::Error, "AnimationController on \"Bare\": has no animator controller (play \"Idle\")"));
}

TEST_F(ControllerFixture, FramesAreWrittenOnlyWhenTheyChange) {
    anim->setFloat("speed", 1);
    run(1);
    EXPECT_EQ(sprite->name(), "walk0");
    // Taken after Walk has written its first sprite, so that only later writes are counted.
    int writes = sprite->writes;
    auto wool = std::make_shared<eng::Sprite>();
    wool->name = "dyed";
    sprite->sprite = wool; // game code swaps the picture
    run(1);
    EXPECT_EQ(sprite->name(), "dyed") << "still within frame 0";
    // Walk is now at 0.3 s, past the 0.25 s that frame 0 lasts. The new frame replaces the swapped
    // sprite with a single write, although three frames have run since the count was taken.
    run(2);
    EXPECT_EQ(sprite->name(), "walk1");
    EXPECT_EQ(sprite->writes, writes + 1);
}

TEST_F(ControllerFixture, ATransitionWithADurationShowsTheOldStateUntilItEnds) {
    anim->setController(animtest::controllerFrom(engine, R"({"kind": "animator",
      "parameters": [{"name": "go", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
          {"name": "Idle", "loop": true, "sprites": ["idle"]},
          {"name": "Walk", "loop": true, "length": 1, "sprites": ["walk0"]}],
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.3, "offset": 0.5,
                         "conditions": [{"param": "go", "is": true}]}]}]})"));
    anim->setBool("go", true);
    // The first frame only begins the change. Idle stays the current state and keeps its picture,
    // while Walk is reported as the next one.
    run(1);
    EXPECT_TRUE(anim->isInTransition());
    EXPECT_EQ(anim->currentState().name, "Idle");
    EXPECT_EQ(anim->nextState().name, "Walk");
    EXPECT_EQ(sprite->name(), "idle");
    // The change lasts 0.3 s and Walk's clock runs during it, so Walk does not start over when it
    // becomes the current state.
    run(3);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(anim->currentState().name, "Walk");
    EXPECT_NEAR(anim->currentState().normalizedTime, 0.8f, 1e-5) << "started at 0.5, ran 0.3 s";
    EXPECT_EQ(sprite->name(), "walk0");
}

TEST_F(ControllerFixture, SwitchingTheObjectOffReturnsToTheDefaultsUnlessToldToKeepThem) {
    anim->setFloat("speed", 1);
    run(1);
    // No frame runs between off and on or before the checks, so the reset has to be visible at
    // once. It covers the parameters as well as the state, and mood must read its declared default
    // of 1.
    critter->setActive(false);
    critter->setActive(true);
    EXPECT_EQ(anim->currentState().name, "Idle");
    EXPECT_EQ(anim->getFloat("speed"), 0);
    EXPECT_EQ(anim->getInteger("mood"), 1);

    // The same steps again with the flag set, so that the flag alone accounts for the different
    // result.
    anim->keepStateOnDisable = true;
    anim->setFloat("speed", 1);
    run(1);
    critter->setActive(false);
    critter->setActive(true);
    EXPECT_EQ(anim->currentState().name, "Walk");
    EXPECT_EQ(anim->getFloat("speed"), 1);
}

TEST_F(ControllerFixture, OffScreenAControllerThatCullsKeepsTimeAndEventsAndPosesOnceBackInView) {
    eng::SceneObject* eye = scene->createObject("Main Camera");
    eye->setTag("MainCamera");
    eye->setPosition({0, 0, -10});
    eye->addComponent<eng::Camera>()->orthographicSize = 5;
    anim->cullOffScreen = true;
    critter->setPosition({100, 0, 0}); // far to the right of the view
    const int before = sprite->writes;
    anim->setFloat(anim->floatIndex("speed"), 1);
    run(10); // Walk from the first frame: footsteps at 0.4 and 0.9 s of game time
    EXPECT_EQ(anim->currentState().name, "Walk");
    // Walk is 0.9 s old, so the steps at 0.25 and 0.75 s have both passed. Culling may skip the
    // picture but not the events, since game code can depend on them.
    EXPECT_EQ(probe->count("Footstep"), 2u);
    EXPECT_EQ(sprite->writes, before); // no picture written out of view

    critter->setPosition({0, 0, 0});
    run(1); // 1.1 s: 1.0 s into Walk at four frames a second, the first frame again
    EXPECT_EQ(sprite->name(), "walk0");
    critter->setPosition({4, 0, 0}); // just off the view's edge, within the margin: still posed
    // 1.1 s into Walk is 0.1 s into its second loop, still frame 0. The next two frames reach 0.3
    // s and change the sprite to walk1, which proves that poses are still being written at this
    // position.
    run(1);
    EXPECT_EQ(sprite->name(), "walk0");
    run(2);
    EXPECT_EQ(sprite->name(), "walk1");

    anim->cullOffScreen = false; // the default: posed wherever it is
    critter->setPosition({100, 0, 0});
    // 1.6 s into Walk is 0.6 s into the loop, and 0.6 x 4 = 2.4 selects the third sprite, although
    // the critter is as far away as when it was culled.
    run(3);
    EXPECT_EQ(sprite->name(), "walk2");
    EXPECT_EQ(errors(), 0u);
}

TEST_F(ControllerFixture, CurvesMoveTheNamedChildAndLeaveOtherAxesAlone) {
    auto* body = scene->createObject("Body", critter);
    // These values sit on axes that no curve drives. The curves write position.y and rotation.z,
    // and everything else set here has to come through unchanged.
    body->setLocalEulerAngles({0, 90, 0});
    body->setLocalPosition({2, 0, 3});
    anim->setController(animtest::controllerFrom(engine, R"({"kind": "animator", "layers": [{"name": "Base",
      "states": [{"name": "Bob", "loop": true, "length": 1, "curves": [
        {"path": "Body", "property": "position.y", "curve": {"keys": [[0, 0], [0.5, 1], [1, 0]], "tangents": "linear"}},
        {"path": "Body", "property": "rotation.z", "curve": {"keys": [[0, 0], [1, 40]], "tangents": "linear"}}]}]}]})"));
    run(3); // 0.3 s
    // At 0.3 s the first curve is 0.3 / 0.5 = 0.6 of the way from 0 to 1, and the second is at 0.3
    // x 40 = 12 degrees.
    EXPECT_NEAR(body->localPosition().y, 0.6f, 1e-4);
    EXPECT_EQ(body->localPosition().x, 2);
    EXPECT_EQ(body->localPosition().z, 3);
    EXPECT_NEAR(body->localEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(body->localEulerAngles().z, 12, 1e-3);
}

TEST_F(ControllerFixture, CurvesThatHoldStillLeaveTheObjectUnmovedYetWinOverOtherWriters) {
    auto* body = scene->createObject("Body", critter);
    anim->setController(animtest::controllerFrom(engine, R"({"kind": "animator", "layers": [{"name": "Base",
      "states": [{"name": "Stand", "loop": true, "length": 1, "curves": [
        {"path": "Body", "property": "position.y", "curve": [[0, 0.5]]},
        {"path": "Body", "property": "rotation.z", "curve": [[0, 30]]},
        {"path": "Body", "property": "scale.x", "curve": [[0, 2]]}]}]}]})"));
    // Curves with one key hold its value, so the first frames write the pose and later ones have
    // nothing new to write.
    run(2);
    EXPECT_NEAR(body->localEulerAngles().z, 30, 1e-3);
    // The version shows writes that the values would hide: storing the same rotation again would
    // leave the angles equal.
    const uint32_t still = body->poseVersion();
    run(5);
    EXPECT_EQ(body->poseVersion(), still); // nothing changed, nothing was written
    // Whatever else moves the object, the curves put it back on the next frame.
    body->setLocalPosition({1, 2, 3});
    body->setLocalEulerAngles({0, 0, -10});
    body->setLocalScale({1, 1, 1});
    run(1);
    // Only the driven axes go back, y to 0.5 and the scale's x to 2. Position x and z keep what
    // the other writer gave them.
    EXPECT_EQ(body->localPosition(), eng::Vec3(1, 0.5f, 3));
    EXPECT_NEAR(body->localEulerAngles().z, 30, 1e-3);
    EXPECT_EQ(body->localScale(), eng::Vec3(2, 1, 1));
}

TEST_F(ControllerFixture, EventsCarryArgumentsAndOnlyRequiredOnesComplainWhenUnheard) {
    auto bleat = std::make_shared<eng::SoundClip>();
    bleat->name = "bleat";
    // The event names the sound by text but the probe receives the clip itself, so the clip has to
    // be in the assets when that name is looked up.
    engine.assets().add(bleat);
    anim->setController(animtest::controllerFrom(engine, R"({"kind": "animator", "layers": [{"name": "Base",
      "states": [{"name": "Talk", "length": 1, "events": [
        {"time": 0, "call": "PlaySound", "arg": {"sound": "bleat"}},
        {"time": 0, "call": "Count", "arg": 3},
        {"time": 0.1, "call": "NobodyListens"},
        {"time": 0.1, "call": "NobodyCares", "required": false}]}]}]})"));
    run(2);
    // The two events at time 0 arrive in the order they are listed. The two at 0.1 s match no
    // method of the probe and add nothing to heard.
    ASSERT_EQ(probe->heard.size(), 2u);
    EXPECT_EQ(probe->heard[0].arg, "bleat");
    EXPECT_EQ(probe->heard[1].arg, "3");
    EXPECT_TRUE(
        engine.log().contains(eng::LogLevel::Error, "SendMessage NobodyListens has no receiver on Critter!"));
    EXPECT_FALSE(engine.log().contains(eng::LogLevel::Error, "NobodyCares"));
}

TEST(AnimationControllerLevelData, LoadsFromAnAssetFileAndShowsItsStateInTheDump) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(::testing::TempDir()) / "anim_level_data";
    fs::create_directories(root / "animations");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the level is loaded.
    std::ofstream(root / "animations" / "critter.json") << kCritter;
    std::ofstream(root / "animations" / "notes.json") << R"({"kind": "clip", "length": 1})";
    // The speed field is the component's playback rate: a frame of 0.1 s moves Eat by 0.2 s. It is
    // separate from the animator's parameter of the same name, which still reads 0 in the dump
    // below.
    std::ofstream(root / "level.json") << R"({"objects": [{"name": "Critter", "components": [
        {"type": "AnimationController", "fields": {"controller": "critter", "speed": 2}}]}]})";

    eng::Engine engine;
    engine.assets().folders = {root};
    // Loading the level also reads the animator, which names these sprites, so they have to exist
    // first.
    for (const char* n : {"idle", "walk0", "walk1", "walk2", "walk3", "jump", "eat"})
        animtest::addSprite(engine, n);
    ASSERT_EQ(engine.loadSceneNow((root / "level.json").string()), "");
    auto* anim = engine.scene()->find("Critter")->getComponent<AnimationController>();
    ASSERT_TRUE(anim && anim->controller());
    anim->play("Eat");
    anim->setInteger("mood", 3);
    engine.frame(0.1f);
    EXPECT_EQ(eng::getField(*anim, "state"), "Eat");
    EXPECT_NEAR(eng::getField(*anim, "normalizedTime").get<float>(), 0.2f, 1e-5) << "speed 2";
    EXPECT_EQ(eng::getField(*anim, "parameters"),
              eng::Json::parse(R"({"speed": 0.0, "isWalking": false, "mood": 3, "Jump": false})"));
    EXPECT_EQ(eng::getField(*anim, "layers")[0]["layer"], "Base");

    std::string err;
    // One file exists but is a clip, the other does not exist. Both requests give an empty
    // pointer, and only the text in err tells the two cases apart.
    EXPECT_FALSE(engine.assets().get<eng::AnimatorController>("notes", &err));
    EXPECT_NE(err.find("notes.json: expected \"kind\": \"animator\""), std::string::npos) << err;
    EXPECT_FALSE(engine.assets().get<eng::AnimatorController>("absent", &err));
    EXPECT_NE(err.find("no animations/absent.json"), std::string::npos) << err;
}

// error holds just a piece of the expected message, so the words around it may change without
// breaking the case.
struct BadCase {
    const char* what;
    const char* json;
    const char* error;
};

class BadControllers : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadControllers, AreRefusedWithAnErrorThatSaysWhere) {
    eng::Engine engine;
    // The missing-sprite case needs idle to be known, so that the error points at sprites[1] and
    // not at sprites[0].
    animtest::addSprite(engine, "idle");
    std::string err = animtest::controllerError(engine, GetParam().json);
    EXPECT_NE(err.find(GetParam().error), std::string::npos) << GetParam().what << ": " << err;
    // Searching backwards from position 0 can only match at the very start, so the message has to
    // begin with the file name.
    EXPECT_EQ(err.rfind("test.json: ", 0), 0u) << err;
}

// Give a new case a single mistake. The reader returns one message, and with two faults it could
// name the other one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllers,
    ::testing::Values(
        BadCase{
            "a missing sprite",
            R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S", "sprites": ["idle", "nope"]}]}]})",
            "field \"layers[0].states[0].sprites[1]\": expected a known"},
        BadCase{"a condition on an unknown parameter",
                R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S"}],
                    "transitions": [{"from": "*", "to": "S", "conditions": [{"param": "speed", "greater": 1}]}]}]})",
                "layers[0].transitions[0].conditions[0]\": no parameter \"speed\""},
        BadCase{"a transition to an unknown state",
                R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S"}],
                    "transitions": [{"from": "S", "to": "T", "exitTime": 1}]}]})",
                "transitions[0].to\": no state \"T\""},
        BadCase{"a transition that would fire every frame",
                R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S"}, {"name": "T"}],
                    "transitions": [{"from": "S", "to": "T"}]}]})",
                "needs conditions or an exit time"},
        BadCase{"a bool compared like a number",
                R"({"kind": "animator", "parameters": [{"name": "on", "type": "bool"}],
                    "layers": [{"name": "B", "states": [{"name": "S"}],
                    "transitions": [{"from": "*", "to": "S", "conditions": [{"param": "on", "greater": 0}]}]}]})",
                "a bool condition is"},
        BadCase{"a float tested for equality",
                R"({"kind": "animator", "parameters": [{"name": "f", "type": "float"}],
                    "layers": [{"name": "B", "states": [{"name": "S"}],
                    "transitions": [{"from": "*", "to": "S", "conditions": [{"param": "f", "equals": 0}]}]}]})",
                "a float condition needs"},
        BadCase{
            "two states of one name",
            R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S"}, {"name": "S"}]}]})",
            "a second state \"S\""},
        BadCase{"an event after the end",
                R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S", "length": 1,
                    "events": [{"time": 2, "call": "X"}]}]}]})",
                "event \"X\" comes after the clip's length"},
        BadCase{"a misspelt key",
                R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S", "lenght": 1}]}]})",
                "unknown key \"lenght\""},
        BadCase{"an unknown transform property",
                R"({"kind": "animator", "layers": [{"name": "B", "states": [{"name": "S",
                    "curves": [{"property": "colour.r", "curve": [[0, 1]]}]}]}]})",
                "expected position.x|y|z"},
        BadCase{"the wrong kind", R"({"kind": "clip", "layers": []})", "expected \"kind\": \"animator\""}));

} // namespace
