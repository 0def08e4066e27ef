// The helpers animations call: sounds played once or looping and muted for a while, the sound bank,
// a random animation phase, and a state forced at start.

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/SoundSource.h"
#include "game/toys/AnimationPlaySound.h"
#include "game/toys/ForceAnimatorPlay.h"
#include "game/toys/RandomStartAnim.h"
#include "game/toys/SoundBank.h"
#include "support/TestEngine.h"

#include <set>

using namespace eng;

namespace {

// Puts one helper component at a time on a fresh object and calls it directly, or by message as an
// animation event would, then reads the result from the sound source or animation component beside
// it. Clips and controllers are made in memory. Phases and times are random, so those tests check
// ranges and spreads instead of exact values.
class Helpers : public test::EngineTest {
protected:
    Helpers() { scene = &engine.newScene("toys"); }
    std::shared_ptr<SoundClip> clip(const std::string& name) {
        auto c = std::make_shared<SoundClip>();
        c->name = name;
        // Silence is enough, since only the length matters: as many samples as the rate last one
        // second, which a wait of 1.1 s outlasts.
        c->samples.assign(size_t(c->sampleRate), 0); // one second
        return c;
    }
    // No transition uses the Yawn trigger, so once set it stays set until a test reads or resets
    // it. Idle is the default, so finding Dance means that something forced it.
    std::shared_ptr<AnimatorController> controller() {
        auto c = std::make_shared<AnimatorController>();
        EXPECT_EQ(readAnimatorController(engine, Json::parse(R"({"kind": "animator",
            "parameters": [{"name": "Yawn", "type": "trigger"}],
            "layers": [{"name": "Base", "default": "Idle",
                        "states": [{"name": "Idle", "length": 2, "loop": true}, {"name": "Dance", "length": 1}]}]})"),
                                         "idle", *c),
                  "");
        return c;
    }
    Scene* scene = nullptr;
};

TEST_F(Helpers, PlayOnceAfterALoopStopsLoopingAndStopWorksEvenWhileMuted) {
    SceneObject* o = scene->createObject("Cow");
    auto* source = o->addComponent<SoundSource>();
    auto* h = o->addComponent<AnimationPlaySound>();
    h->audioSource = source;
    frames(1);
    h->PlaySoundLoop(clip("moo"));
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->isPlaying());
    // Must clear the loop flag left by the previous call, or the bell would repeat and still be
    // playing after 1.1 s.
    h->PlaySoundOnce(clip("bell"));
    EXPECT_FALSE(source->loop());
    EXPECT_EQ(source->clip()->name, "bell");
    runFor(1.1);
    EXPECT_FALSE(source->isPlaying()) << "played once";

    h->PlaySoundLoop(clip("moo"));
    h->PreventSource();
    h->PlaySoundOnce(clip("bell"));
    EXPECT_EQ(source->clip()->name, "moo") << "muted: nothing new plays";
    h->StopSound();
    EXPECT_FALSE(source->isPlaying());
    // Muting does not outlast a disable and enable, so an animation that never lifts it cannot
    // silence the object for good.
    h->setEnabled(false);
    h->setEnabled(true);
    EXPECT_FALSE(h->preventAudio) << "enabling unmutes";
    // A message carries its argument as a general asset, hence the cast from the clip type.
    o->sendMessage("PlaySoundOnce", Value(std::static_pointer_cast<Asset>(clip("bell"))));
    EXPECT_TRUE(source->isPlaying());

    scene->createObject("Mute")->addComponent<AnimationPlaySound>();
    EXPECT_TRUE(loggedError("No audioSource on Mute"));
}

TEST_F(Helpers, TheSoundBankPlaysTheFirstClipOfANameAndNothingForAnUnknownOne) {
    SceneObject* o = scene->createObject("Farmer");
    auto* source = o->addComponent<SoundSource>();
    auto* bank = o->addComponent<SoundBank>();
    // Two entries share a name and a third differs only in case. Asking three times shows that the
    // first exact match wins and that there is no random pick.
    bank->bank = {{"hello", clip("first")}, {"Hello", clip("capital")}, {"hello", clip("second")}};
    frames(1);
    for (int i = 0; i < 3; ++i) {
        o->sendMessage("PlayAudio", Value(std::string("hello")));
        EXPECT_EQ(source->clip()->name, "first");
    }
    // Silences the source first; otherwise the earlier clip would hide whether the unknown name
    // started anything.
    source->stop();
    bank->PlayAudio("bye");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(errors().empty());
}

TEST_F(Helpers, ARandomStartPicksAFreshPhaseAtEveryEnablingAndSometimesItsVariation) {
    SceneObject* o = scene->createObject("Sheep");
    auto* anim = o->addComponent<AnimationController>();
    anim->setController(controller());
    anim->keepStateOnDisable = true;
    auto* r = o->addComponent<RandomStartAnim>();
    r->expend = true;
    r->triggerExpend = "Yawn";
    std::set<float> phases;
    int yawns = 0;
    for (int i = 0; i < 20; ++i) {
        r->setEnabled(false);
        // Clears a yawn left from the previous round, which would otherwise be counted again.
        anim->resetTrigger("Yawn");
        r->setEnabled(true);
        EXPECT_EQ(anim->currentState().name, "Idle");
        float n = anim->currentState().normalizedTime;
        EXPECT_GE(n, 0.1f);
        EXPECT_LE(n, 1.0f);
        phases.insert(n);
        yawns += anim->getTrigger("Yawn");
    }
    // Allows a few chance repeats among 20 phases, while a fixed phase would leave just one. The
    // yawn limits, 4 to 16 of 20, rule out a variation that is constant or absent.
    EXPECT_GT(phases.size(), 15u);
    EXPECT_GT(yawns, 3);
    EXPECT_LT(yawns, 17);

    // A clip player instead of a controller: its default clip at a random time.
    SceneObject* p = scene->createObject("Flag");
    auto* player = p->addComponent<AnimationPlayer>();
    auto c = std::make_shared<AnimationClip>();
    c->name = "flutter";
    c->length = 3;
    c->loop = true;
    player->clip = c;
    // Added once the player has its clip. Without a controller on the object, the random start
    // goes to the player's time, from 0 to the clip's 3 s.
    auto* rp = p->addComponent<RandomStartAnim>();
    std::set<float> times;
    for (int i = 0; i < 10; ++i) {
        rp->setEnabled(false);
        rp->setEnabled(true);
        EXPECT_LE(player->time(), 3);
        times.insert(player->time());
    }
    EXPECT_GT(times.size(), 7u);
}

TEST_F(Helpers, AForcedStateWaitsForTwentySecondsOfGameTimeOnlyWithItsCondition) {
    const struct Case {
        bool condition;
        double startAt;
        const char* expected;
    } cases[] = {{false, 5, "Dance"}, {true, 5, "Idle"}, {true, 20.5, "Dance"}, {false, 30, "Dance"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.condition) + " at " + std::to_string(c.startAt));
        // Runs only the time still missing. The second case starts one frame after 5 s, since the
        // first has already used that frame.
        runFor(c.startAt - engine.time().gameTime);
        SceneObject* o = scene->createObject("Dancer");
        o->addComponent<AnimationController>()->setController(controller());
        auto* f = o->addComponent<ForceAnimatorPlay>();
        f->animation = "Dance";
        f->condition = c.condition;
        frames(1);
        EXPECT_EQ(o->getComponent<AnimationController>()->currentState().name, c.expected);
        o->destroy();
    }
}

} // namespace
