/*
 * Checks that sound playback is driven by game time: each frame moves a playing source on by the
 * frame's length times its pitch, with looping, stopping and rewinding at the clip's end. The
 * fixture holds one source with a clip of one second, and its tests step frames and compare time()
 * and isPlaying() with values worked out by hand. Further tests load a source from level data,
 * where the clip is looked up by name among the engine's assets, and follow one-shots through the
 * scene's AudioSystem. No test here installs an audio output.
 */
#include "engine/audio/SoundSource.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/core/Registry.h"

#include <gtest/gtest.h>

namespace {

// The samples are a constant because only the length matters here: at 1000 per second, 0.25 s
// makes 250 samples.
std::shared_ptr<eng::SoundClip> clipOf(const std::string& name, float seconds, int rate = 1000) {
    auto c = std::make_shared<eng::SoundClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples.assign(size_t(seconds * rate), 1000);
    return c;
}

// Members are built in the order they are declared, and each needs the one before it: the scene
// comes from the engine, the source from the scene. Reordering them would use an unbuilt member.
struct SoundFixture : ::testing::Test {
    eng::Engine engine;
    eng::Scene* scene = &engine.newScene();
    eng::SoundSource* source = scene->createObject("Radio")->addComponent<eng::SoundSource>();

    void SetUp() override { source->setClip(clipOf("tune", 1.0f)); }
    void run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            engine.frame(dt);
    }
};

struct TimeCase {
    const char* what;
    bool loop;
    float pitch;
    int frames; // of 0.1 s after play()
    bool playing;
    // The expected place in the clip in seconds. It is 0 for a sound that has ended, since ending
    // rewinds the source.
    float time;
};

class SoundTime : public SoundFixture, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(SoundTime, FollowsGameTimeAndStopsAtTheEndUnlessLooping) {
    const TimeCase& c = GetParam();
    source->setLoop(c.loop);
    source->setPitch(c.pitch);
    source->play();
    run(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing) << c.what;
    EXPECT_NEAR(source->time(), c.time, 1e-4) << c.what;
}

// The expected time is frames × 0.1 × pitch, less whole clip lengths when looping: 47 frames give
// 4.7 s, which wraps four times to 0.7; 15 frames at half pitch give 0.75. No case lands exactly
// on the end, where rounding would decide the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundTime,
    ::testing::Values(TimeCase{"halfway", false, 1, 5, true, 0.5f},
                      TimeCase{"just before the end", false, 1, 9, true, 0.9f},
                      TimeCase{"past the end", false, 1, 11, false, 0},
                      TimeCase{"looping wraps", true, 1, 13, true, 0.3f},
                      TimeCase{"looping many times", true, 1, 47, true, 0.7f},
                      TimeCase{"double pitch runs twice as fast", false, 2, 4, true, 0.8f},
                      TimeCase{"double pitch ends in half the time", false, 2, 6, false, 0},
                      TimeCase{"half pitch runs half as fast", false, 0.5f, 15, true, 0.75f}));

TEST_F(SoundFixture, ChangingPitchOrLoopWhilePlayingKeepsThePlace) {
    source->play();
    run(4);
    // Only the time still to come runs at the new pitch: 0.4 + 0.2 = 0.6. Applying pitch 2 to all
    // five frames would give 1.0 and end the sound.
    source->setPitch(2);
    run(1);
    EXPECT_NEAR(source->time(), 0.6f, 1e-4);

    source->setLoop(true);
    run(3); // 0.6 + 3 × 0.2 = 1.2, wrapped
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    source->setLoop(false); // now 0.2 into a clip that plays once more to its end
    run(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.8f, 1e-4);
    // 0.8 + 0.2 reaches the end of the one-second clip, and the loop is off by now.
    run(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundFixture, PlayRestartsStopRewindsAndTheSourceGoesQuietWhenSwitchedOff) {
    source->play();
    run(3);
    // A second play() starts from 0, so one frame later the time is 0.1 and not 0.4.
    source->play();
    run(1);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4);

    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);

    source->play();
    source->object().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    // The object is active and playing again before the clip is changed, so the next check sees
    // the effect of setClip alone.
    source->object().setActive(true);
    source->play();
    source->setClip(clipOf("other", 2));
    EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";

    source->setEnabled(false);
    source->play();
    EXPECT_FALSE(source->isPlaying()) << "a disabled source cannot play";
}

TEST_F(SoundFixture, PitchIsClampedAndTheTimeCanBeMoved) {
    // A pitch of 0 would hold the sound at one place, so it would never reach its end; the setter
    // raises it to the minimum instead of refusing it.
    source->setPitch(0);
    EXPECT_EQ(source->pitch(), eng::SoundSource::kMinPitch);
    source->setPitch(100);
    EXPECT_EQ(source->pitch(), eng::SoundSource::kMaxPitch);
    source->setPitch(1);
    source->setTime(0.5f);
    EXPECT_EQ(source->time(), 0) << "ignored when not playing";
    source->play();
    run(1);
    // The move replaces the 0.1 s already played, and two more frames make 0.9.
    source->setTime(0.7f);
    run(2);
    EXPECT_NEAR(source->time(), 0.9f, 1e-4);
}

TEST(SoundSourceLevelData, LoadsItsSettingsFromLevelDataAndNamesAMissingClip) {
    eng::Engine engine;
    // The clip must be among the assets before the level is loaded, because the "clip" field is
    // resolved by name during loading.
    engine.assets().add(clipOf("bleat", 0.5f));
    eng::Json level = eng::Json::parse(R"({"objects": [{"name": "Sheep", "components": [
        {"type": "SoundSource", "fields": {"clip": "bleat", "pitch": 1.5, "loop": true, "playOnStart": true}}]}]})");
    std::unique_ptr<eng::Scene> scene;
    ASSERT_EQ(eng::loadSceneJson(engine, level, "test level", scene), "");
    auto* source = scene->find("Sheep")->getComponent<eng::SoundSource>();
    ASSERT_TRUE(source);
    ASSERT_EQ(source->clip()->name, "bleat");
    EXPECT_EQ(source->pitch(), 1.5f);

    // This is a full copy, so the good level stays as it was. The clip is the only thing changed,
    // and the error has to name it.
    eng::Json bad = level;
    bad["objects"][0]["components"][0]["fields"]["clip"] = "no_such_sound";
    std::unique_ptr<eng::Scene> badScene;
    EXPECT_NE(eng::loadSceneJson(engine, bad, "test level", badScene).find("no_such_sound"),
              std::string::npos);
}

TEST(SoundSourceLevelData, PlaysOnStartAndShowsItsStateInTheDump) {
    eng::Engine engine;
    engine.assets().add(clipOf("bleat", 0.5f));
    std::string err =
        engine.loadSceneNow(std::string(WOOLVALE_SOURCE_ROOT) + "/tests/engine/audio/radio.json");
    ASSERT_EQ(err, "");
    auto* source = engine.scene()->find("Radio")->getComponent<eng::SoundSource>();
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_TRUE(source->isPlaying());
    // It starts in the first frame, so it has played one frame at pitch 1.5.
    EXPECT_NEAR(source->time(), 0.15f, 1e-4);
    EXPECT_EQ(eng::getField(*source, "isPlaying"), true);
    EXPECT_NEAR(eng::getField(*source, "time").get<float>(), 0.15f, 1e-4);
}

TEST(OneShot, IsRememberedAndEndsWithItsClipInGameTime) {
    eng::Engine engine;
    eng::Scene& scene = engine.newScene();
    eng::Audio::playAt(scene, clipOf("splash", 0.25f), {1, 0, 2});
    // A null clip is passed over: the history below holds the splash alone.
    eng::Audio::playAt(scene, nullptr, {0, 0, 0});
    auto* audio = scene.system<eng::AudioSystem>();
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->oneShotHistory().size(), 1u);
    EXPECT_EQ(audio->oneShotHistory()[0].clip, "splash");
    EXPECT_EQ(audio->oneShotHistory()[0].position, eng::Vec3(1, 0, 2));
    // After 0.2 s the 0.25 s clip still plays; the next frame brings it to 0.3 s and ends it.
    engine.frame(0.2f);
    EXPECT_EQ(audio->oneShotsPlaying(), 1u);
    engine.frame(0.1f);
    EXPECT_EQ(audio->oneShotsPlaying(), 0u);
}

} // namespace
