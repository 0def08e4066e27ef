/*
 * Checks how sounds that run in game time are carried over to the voices of an output device. A
 * recorder is installed as the engine's AudioOutput service and keeps a map of voices: starting
 * adds an entry, updates and seeks change it, stopping removes it, so the map shows what would be
 * sounding now. The engine tests install it before or after play(), step frames of fixed length
 * and read the map. The last test uses the OpenAL output directly, without an engine.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

// Fills seconds × rate samples with a sawtooth: i % 40 climbs in steps of 400 from -8000 to 7600
// and drops back. At 8000 samples per second that is a 200 Hz tone, and 0.5 s makes 4000 samples.
std::shared_ptr<eng::SoundClip> clipOf(const std::string& name, float seconds, int rate = 8000) {
    auto c = std::make_shared<eng::SoundClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples.resize(size_t(seconds * rate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = int16_t((i % 40) * 400 - 8000);
    return c;
}

// Records what the engine asks of a device.
struct RecordingOutput : eng::AudioOutput {
    struct V {
        std::string clip;
        eng::VoiceSettings settings;
        // Holds the place given by the last start or seek; it does not advance as frames pass.
        float offset = 0;
    };
    std::map<Voice, V> voices;
    // Ids begin at 1 because start() returns 0 when it has no voice to give, as the OpenAL test
    // expects once every channel is busy.
    Voice next = 1;
    std::string description() const override { return "recorder"; }
    Voice start(const eng::SoundClip& clip, const eng::VoiceSettings& s, float offset) override {
        voices[next] = {clip.name, s, offset};
        return next++;
    }
    void update(Voice v, const eng::VoiceSettings& s) override {
        // Without the check, operator[] would create an entry for a voice that has stopped, and
        // isSounding would report it again.
        if (voices.count(v)) voices[v].settings = s;
    }
    void seek(Voice v, float offset) override {
        if (voices.count(v)) voices[v].offset = offset;
    }
    void stop(Voice v) override { voices.erase(v); }
    bool isSounding(Voice v) const override { return voices.count(v) > 0; }
    void setListener(const eng::Vec3&, const eng::Quat&) override {}
};

TEST(AudioOutput, MirrorsSourcesAndOneShotsAndFreesVoicesWhenGameTimeEndsThem) {
    eng::Engine engine;
    auto out = std::make_shared<RecordingOutput>();
    engine.setService<eng::AudioOutput>(out);
    eng::Scene& scene = engine.newScene();
    auto* source = scene.createObject("Mill")->addComponent<eng::SoundSource>();
    source->setClip(clipOf("creak", 0.5f));
    source->setSpatial(true);
    source->object().setPosition({3, 0, 4});
    source->play();
    eng::Audio::playAt(scene, clipOf("pop", 0.2f), {1, 2, 3});
    ASSERT_EQ(out->voices.size(), 2u);

    source->setPitch(1.5f);
    engine.frame(0.1f);
    // The map is ordered by id, so begin() is the voice started first, the creak.
    const auto& v = out->voices.begin()->second;
    EXPECT_EQ(v.clip, "creak");
    EXPECT_EQ(v.settings.pitch, 1.5f);
    EXPECT_EQ(v.settings.position, eng::Vec3(3, 0, 4));

    engine.frame(0.15f); // the pop (0.2 s) is over
    EXPECT_EQ(out->voices.size(), 1u);
    engine.frame(0.15f); // creak at 0.1 + 1.5 × 0.3 = 0.55 s > 0.5 s
    EXPECT_TRUE(out->voices.empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioOutput, ASoundThatPlaysWhenTheDeviceArrivesJoinsAtItsCurrentTime) {
    eng::Engine engine;
    eng::Scene& scene = engine.newScene();
    auto* source = scene.createObject("Mill")->addComponent<eng::SoundSource>();
    source->setClip(clipOf("wind", 1.0f));
    source->setLoop(true);
    source->play();
    engine.frame(0.25f);

    auto out = std::make_shared<RecordingOutput>();
    engine.setService<eng::AudioOutput>(out);
    engine.frame(0.25f);
    ASSERT_EQ(out->voices.size(), 1u);
    // The sound had run 0.25 s unheard and the second frame adds 0.25 s, so the new voice must
    // begin at 0.5 s and not at 0.
    EXPECT_NEAR(out->voices.begin()->second.offset, 0.5f, 1e-4);

    eng::Audio::closeDevice(engine);
    EXPECT_TRUE(out->voices.empty());
    engine.frame(0.25f);
    EXPECT_TRUE(source->isPlaying()) << "silent, but still playing in game time";
}

TEST(OpenAlOutput, PlaysAndStopsOnTheNullDriver) {
    // The null driver mixes into nothing, so this runs the real back end on any machine.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    auto out = eng::OpenAlOutput::open(error);
    ASSERT_TRUE(out) << error;
    auto clip = clipOf("tone", 2.0f);
    eng::VoiceSettings s;
    s.loop = true;
    eng::AudioOutput::Voice a = out->start(*clip, s, 0.5f);
    eng::AudioOutput::Voice b = out->start(*clip, s, 0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(out->isSounding(a));
    out->stop(a);
    EXPECT_FALSE(out->isSounding(a));
    EXPECT_TRUE(out->isSounding(b));
    // If the new voice took over the old id, the stale handle a would seem to sound again.
    eng::AudioOutput::Voice c = out->start(*clip, s, 0);
    EXPECT_NE(c, a) << "a reused channel gets a new voice id";
    EXPECT_FALSE(out->isSounding(a));

    // Freeing a clip that still plays frees its channels first.
    clip.reset();
    EXPECT_FALSE(out->isSounding(b));
    // The vector keeps each clip alive, since a freed clip gives up its channels. The settings
    // still loop, so no 0.1 s clip ends before the last channel is taken.
    std::vector<std::shared_ptr<eng::SoundClip>> many;
    for (size_t i = 0; i < eng::OpenAlOutput::kMaxVoices; ++i) {
        many.push_back(clipOf("x", 0.1f));
        out->start(*many.back(), s, 0);
    }
    EXPECT_EQ(out->start(*many[0], s, 0), 0u) << "every channel is busy";
}

} // namespace
