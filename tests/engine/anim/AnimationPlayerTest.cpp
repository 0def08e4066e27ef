/*
 * Tests a player that runs single clips on an object, without states or parameters. PlayerFixture
 * builds Mill with its child Wings, and addPlayer adds the player with a looping default clip and
 * a short one that ends. Each test then runs frames and reads time, pose, sprite and events.
 * addPlayer has to come first in a test, because player is null until then.
 */
#include "AnimTestKit.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <gtest/gtest.h>

namespace {

using animtest::EventProbe;
using animtest::FakeSprite;

// play looks a clip up by this name, so it has to match what the tests ask for. A failed read
// fails the test but still returns the clip.
std::shared_ptr<eng::AnimationClip> clipFrom(eng::Engine& engine, const std::string& name,
                                             const std::string& json) {
    auto c = std::make_shared<eng::AnimationClip>();
    c->name = name;
    EXPECT_EQ(eng::readAnimationClip(engine, eng::Json::parse(json), name + ".json", *c), "");
    return c;
}

struct PlayerFixture : ::testing::Test {
    eng::Engine engine;
    eng::Scene* scene = &engine.newScene();
    eng::SceneObject* mill = scene->createObject("Mill");
    eng::SceneObject* wings = scene->createObject("Wings", mill);
    FakeSprite* sprite = mill->addComponent<FakeSprite>();
    EventProbe* probe = mill->addComponent<EventProbe>();
    eng::AnimationPlayer* player = nullptr;

    PlayerFixture() {
        engine.log().setCapture(true);
        animtest::addSprite(engine, "a");
        animtest::addSprite(engine, "b");
    }
    // Adds the player with a default spinning clip and a one-off creak.
    void addPlayer(bool playOnEnable = true) {
        auto spin = clipFrom(engine, "spin", R"({"kind": "clip", "loop": true, "length": 2,
            "frames": [{"time": 0, "sprite": "a"}, {"time": 1, "sprite": "b"}],
            "curves": [{"path": "Wings", "property": "rotation.z",
                        "curve": {"keys": [[0, 0], [2, 360]], "tangents": "linear"}}],
            "events": [{"time": 1.5, "call": "Footstep"}]})");
        auto creak = clipFrom(engine, "creak", R"({"kind": "clip", "length": 0.5,
            "curves": [{"property": "scale.y", "curve": [[0, 1], [0.5, 1.2]]}]})");
        // Set the fields before the component is enabled, as the level loader does.
        mill->setActive(false);
        player = mill->addComponent<eng::AnimationPlayer>();
        player->clip = spin;
        player->clips = {creak};
        player->playOnEnable = playOnEnable;
        mill->setActive(true);
    }
    void run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            engine.frame(dt);
    }
};

TEST_F(PlayerFixture, PlaysItsDefaultClipWhenEnabledAndLoopsItInGameTime) {
    addPlayer();
    EXPECT_TRUE(player->isPlaying("spin"));
    EXPECT_EQ(player->length(), 2.0f);
    // Wings turns 360 degrees in 2 s, so 0.5 s gives 90 degrees.
    run(5);
    EXPECT_NEAR(player->time(), 0.5f, 1e-5);
    EXPECT_NEAR(wings->localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(sprite->name(), "a");
    // 1.5 s in all: past the change of sprite at 1 s, and just reaching the event at 1.5 s.
    run(10);
    EXPECT_EQ(sprite->name(), "b");
    EXPECT_EQ(probe->count("Footstep"), 1u);
    run(10); // 2.5 s: the second loop
    EXPECT_NEAR(player->time(), 0.5f, 1e-5);
    EXPECT_EQ(sprite->name(), "a");
    EXPECT_EQ(probe->count("Footstep"), 1u);
    // 3.5 s is 1.5 s into the second loop, so the step is heard again.
    run(10);
    EXPECT_EQ(probe->count("Footstep"), 2u);
    EXPECT_EQ(eng::getField(*player, "playing"), "spin");
}

TEST_F(PlayerFixture, SetTimeJumpsWithoutFiringTheEventsInBetween) {
    addPlayer();
    // Lands beyond the event at 1.5 s, which must stay unheard in the next frame as well.
    player->setTime(1.8f);
    run(1);
    EXPECT_NEAR(player->time(), 1.9f, 1e-5);
    EXPECT_EQ(probe->count("Footstep"), 0u);
    EXPECT_EQ(sprite->name(), "b");
    // Two whole loops of 2 s are taken off: 4.5 - 4 = 0.5.
    player->setTime(4.5f);
    EXPECT_NEAR(player->time(), 0.5f, 1e-5) << "wrapped in a looping clip";
}

TEST_F(PlayerFixture, AClipThatDoesNotLoopStopsOnItsLastPose) {
    addPlayer(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentClip()->name, "spin") << "the default clip before anything plays";
    ASSERT_TRUE(player->play("creak"));
    run(3);
    EXPECT_TRUE(player->isPlaying("creak"));
    // 0.6 s in all would pass the clip's end at 0.5 s. The player stops there, and the scale keeps
    // the last key's 1.2.
    run(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(mill->localScale().y, 1.2f, 1e-5);
    EXPECT_EQ(player->length(), 0.5f);

    player->play("creak");
    player->setTime(9);
    EXPECT_EQ(player->time(), 0.5f) << "held at the end of a clip that does not loop";
    player->play();
    run(1);
    // Stopping also rewinds the time to 0.
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0);

    // An unknown name is reported twice over, by the false result and by an error in the log.
    EXPECT_FALSE(player->play("Dance"));
    EXPECT_TRUE(engine.log().contains(eng::LogLevel::Error,
                                      "AnimationPlayer on \"Mill\": no clip \"Dance\" to play"));
}

} // namespace
