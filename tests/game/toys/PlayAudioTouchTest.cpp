// The tappable sound: its clip on the object's sound source, from the start, at a drawn pitch.

#include "game/toys/PlayAudioTouch.h"
#include "support/TestEngine.h"

#include <set>

using namespace eng;

namespace {

class TappableSound : public test::EngineTest {
protected:
    TappableSound() {
        Scene& s = engine.newScene("toys");
        bell = s.createObject("Bell");
        source = bell->addComponent<SoundSource>();
        toy = bell->addComponent<PlayAudioTouch>();
        auto clip = std::make_shared<SoundClip>();
        clip->name = "ding";
        clip->samples.assign(size_t(clip->sampleRate) * 2, 0); // two seconds
        toy->clip = clip;
        frames(1);
    }
    SceneObject* bell = nullptr;
    SoundSource* source = nullptr;
    PlayAudioTouch* toy = nullptr;
};

TEST_F(TappableSound, EachTapDrawsItsPitchFromTheRangeBothEndsIncluded) {
    const struct { float low, high; } ranges[] = {{1, 1}, {0.8f, 1.2f}, {0.5f, 2}};
    for (auto& r : ranges) {
        SCOPED_TRACE(r.low);
        toy->pitchMin = r.low;
        toy->pitchMax = r.high;
        std::set<float> heard;
        for (int i = 0; i < 40; ++i) {
            toy->OnTouch();
            EXPECT_GE(source->pitch(), r.low);
            EXPECT_LE(source->pitch(), r.high);
            heard.insert(source->pitch());
        }
        // Forty draws from a real range practically never all come out the same, so a responder
        // that ignored its range or used just one end fails the two wide cases, while the range
        // from 1 to 1 must give a single value.
        EXPECT_EQ(heard.size() == 1, r.low == r.high);
    }
}

TEST_F(TappableSound, ATapPutsTheClipOnTheSourceAndPlaysItFromTheStart) {
    EXPECT_FALSE(source->clip());
    // With both ends at 1 the draw has one outcome, so the position reached after thirty frames
    // can be predicted: 30 / 60 = 0.5 s, well inside the two-second clip.
    toy->pitchMin = toy->pitchMax = 1;
    toy->OnTouch();
    EXPECT_EQ(source->clip(), toy->clip);
    EXPECT_TRUE(source->isPlaying());
    frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    bell->sendMessage("ForcePlaySound"); // as a tap, by name
    // Half a second has been played by now, so a position of zero shows that a second request
    // restarts the clip instead of letting it run on.
    EXPECT_NEAR(source->time(), 0, 1e-6f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(TappableSound, WithoutASoundSourceOrAClipATapReportsItAndPlaysNothing) {
    toy->clip.reset();
    toy->OnTouch();
    EXPECT_TRUE(loggedError("AudioClip not define on Bell !"));
    EXPECT_FALSE(source->isPlaying());

    SceneObject* mute = engine.scene()->createObject("Mute");
    // This one has neither a source nor a clip, and the message expected is the one about the
    // source.
    auto* lone = mute->addComponent<PlayAudioTouch>();
    frames(1);
    lone->OnTouch();
    EXPECT_TRUE(loggedError("No audioSource on Mute"));
}

} // namespace
