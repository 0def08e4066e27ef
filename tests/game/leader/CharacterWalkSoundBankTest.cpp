// Footsteps: the clip of the ground under the source, a pitch within 1 +- pitchCoef, and the error line
// for ground the table lacks.

#include "game/leader/CharacterWalkSoundBank.h"
#include "game/HerdingFixture.h"

using namespace herdtest;

namespace {

class Footsteps : public HerdingTest {
protected:
    Footsteps() {
        // Mud, water and snow beside one another, grass elsewhere.
        meadow({{6, 6, 4, 4, 6}, {-6, 6, 4, 4, 5}, {0, 12, 4, 4, 3}});
        feet = scene->createObject("Footsteps");
        source = feet->addComponent<eng::SoundSource>();
        bank = feet->addComponent<CharacterWalkSoundBank>();
        bank->dictionnary = {{clip("grass"), kGround}, {clip("water"), kWater}, {clip("mud"), kMud}};
        step();
    }
    // One footstep at `at`; the name of the clip then playing, or "" for none.
    std::string stepAt(const Vec3& at) {
        source->stop();
        feet->setPosition(at);
        bank->PlayWalkSound();
        return source->isPlaying() ? source->clip()->name : "";
    }

    eng::SceneObject* feet = nullptr;
    eng::SoundSource* source = nullptr;
    CharacterWalkSoundBank* bank = nullptr;
};

TEST_F(Footsteps, EachGroundPlaysItsOwnClipAndGroundWithoutAnEntryIsReported) {
    EXPECT_EQ(stepAt(Vec3(0, 0, -5)), "grass");
    EXPECT_EQ(stepAt(Vec3(-6, 0, 6)), "water");
    EXPECT_EQ(stepAt(Vec3(6, 0.5f, 6)), "mud") << "the ground is found within 1 unit";
    EXPECT_TRUE(errors().empty());

    EXPECT_EQ(stepAt(Vec3(0, 0, 12)), "") << "snow has no entry";
    EXPECT_EQ(errors(), std::vector<std::string>{"Can't find the current clip, for areaMask 8"});
    EXPECT_EQ(stepAt(Vec3(0, 3, -5)), "") << "no mesh within 1 unit reads as mask 0";
    EXPECT_EQ(errors().back(), "Can't find the current clip, for areaMask 0");
}

TEST_F(Footsteps, EveryStepPlaysAtAPitchWithinOnePlusOrMinusPitchCoef) {
    for (float coef : {0.2f, 0.05f}) {
        bank->pitchCoef = coef;
        float lo = 2, hi = 0;
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(stepAt(Vec3(0, 0, -5)), "grass");
            lo = std::min(lo, source->pitch());
            hi = std::max(hi, source->pitch());
        }
        EXPECT_GE(lo, 1 - coef - 1e-6f) << coef;
        EXPECT_LE(hi, 1 + coef + 1e-6f) << coef;
        EXPECT_LT(lo, 1 - coef * 0.8f) << "the whole range is used: " << coef;
        EXPECT_GT(hi, 1 + coef * 0.8f) << coef;
    }
}

} // namespace
