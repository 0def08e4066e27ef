// The sounds the build synthesises, decoded the way the game loads them.

#include "engine/audio/SoundClip.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Both bounds are in seconds and inclusive. The name serves as asset name and as test suffix.
struct Expect {
    const char* name;
    float minSeconds, maxSeconds;
};

class GeneratedSounds : public ::testing::TestWithParam<Expect> {};

TEST_P(GeneratedSounds, DecodeAsShortAudibleUnclippedMonoClips) {
    eng::Engine engine;
    // The list of folders is replaced, not extended, so only a sound from the generated folder can
    // satisfy the test.
    engine.assets().folders = {fs::path(WOOLVALE_BINARY).parent_path() / "generated"};
    std::string err;
    auto clip = engine.assets().get<eng::SoundClip>(GetParam().name, &err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_GE(clip->length(), GetParam().minSeconds);
    EXPECT_LE(clip->length(), GetParam().maxSeconds);
    double sum = 0;
    int peak = 0;
    for (int16_t s : clip->samples) {
        // Summed as double because an int would overflow after a few loud samples: 30000² is 900
        // million, so the third would pass the limit.
        sum += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
    }
    // This is the root mean square, about 3 percent of full scale at 1000. With no samples it
    // would be 0 / 0, which is not greater than anything, so that fails as well.
    EXPECT_GT(std::sqrt(sum / double(clip->samples.size())), 1000) << "too quiet to hear";
    EXPECT_LT(peak, 32000) << "clipped";
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, GeneratedSounds,
    ::testing::Values(Expect{"bleat", 0.3f, 1.5f}, Expect{"bleat_high", 0.2f, 1},
                      Expect{"bleat_low", 0.3f, 1.5f}, Expect{"whistle", 0.3f, 1}, Expect{"splash", 0.2f, 1},
                      Expect{"footstep_grass", 0.05f, 0.4f}, Expect{"footstep_water", 0.05f, 0.4f},
                      Expect{"footstep_mud", 0.05f, 0.4f}, Expect{"footstep_snow", 0.05f, 0.4f},
                      Expect{"wolf_howl", 0.8f, 3}, Expect{"wolf_growl", 0.3f, 1.5f},
                      Expect{"wolf_yelp", 0.1f, 0.6f}, Expect{"wolf_sniff", 0.2f, 0.6f},
                      Expect{"wolf_snicker", 0.2f, 0.8f}, Expect{"wolf_snap", 0.1f, 0.5f},
                      Expect{"wolf_munch", 0.6f, 1.5f}, Expect{"click", 0.01f, 0.2f},
                      Expect{"pop", 0.03f, 0.3f}, Expect{"fanfare", 0.6f, 2.5f}, Expect{"boing", 0.2f, 1},
                      Expect{"sparkle", 0.2f, 1.2f}, Expect{"train_horn", 0.3f, 1.5f},
                      Expect{"boat_horn", 0.4f, 2}, Expect{"windmill_loop", 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// When the loop wraps, the first sample follows the last, so that step is measured against the
// largest step between neighbours inside the clip. Despite its name, "typical" is that maximum and
// not an average: with 900 as the largest inner step, a seam of 1200 fails.
TEST(GeneratedSounds, TheWindmillLoopJoinsWithoutAJump) {
    eng::Engine engine;
    engine.assets().folders = {fs::path(WOOLVALE_BINARY).parent_path() / "generated"};
    auto clip = engine.assets().get<eng::SoundClip>("windmill_loop");
    ASSERT_TRUE(clip);
    int jump = std::abs(int(clip->samples.back()) - int(clip->samples.front()));
    int typical = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i)
        typical = std::max(typical, std::abs(int(clip->samples[i]) - int(clip->samples[i - 1])));
    EXPECT_LE(jump, typical) << "the seam is a bigger step than any inside the sound";
}

TEST(SoundClipDecoding, RefusesBytesThatAreNotASound) {
    eng::SoundClip c;
    const char junk[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    // sizeof is needed because the header holds zero bytes; strlen would stop after five
    // characters. The bytes open like a WAV file but hold no sound chunk.
    EXPECT_NE(eng::SoundClip::decodeWav(junk, sizeof junk, c), "");
    EXPECT_NE(eng::SoundClip::decodeWav("", 0, c), "");
}

} // namespace
