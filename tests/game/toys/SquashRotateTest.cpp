// The springy toys: the squash's first frame and its end, mirrored props, the rocking's sign flip and
// where it stops, and what the configurator adds to a prop.

#include "engine/audio/SoundSource.h"
#include "game/toys/PlayAnimationTouch.h"
#include "game/toys/PlayAudioTouch.h"
#include "game/toys/RotateTouch.h"
#include "game/toys/SquashTouch.h"
#include "game/toys/TouchCafe.h"
#include "support/TestEngine.h"

#include <cmath>

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60;

// The local z angle in (-180, 180] degrees (Euler readings come back in [0, 360)).
float zAngle(const SceneObject& o) {
    // remainder takes off the nearest multiple of 360, so 350 reads as -10 and 10 stays 10; a
    // swing to either side of a rest angle then gives a signed difference.
    return std::remainder(o.localEulerAngles().z, 360.0f);
}

class Springs : public test::EngineTest {
protected:
    Springs() { scene = &engine.newScene("toys"); }
    SceneObject* prop(const std::string& name, Vec3 scale = Vec3(1)) {
        SceneObject* o = scene->createObject(name);
        o->setLocalScale(scale);
        return o;
    }
    Scene* scene = nullptr;
};

TEST_F(Springs, TheFirstFrameOfASquashSwingsFullyAwayAndTheEndPutsTheRestScaleBack) {
    using M = SquashTouch::MouvementType;
    // The first frame is the rest scale plus its distance from the minimum: 1 + (1 - 0.8) = 1.2,
    // mirrored -1 + (-1 + 0.8) = -1.2, and 2 + (2 - 0.8) = 3.2 for a rest of 2. With XY, y takes 1
    // / 1.2, so x times y keeps its size of 1.
    const struct Case {
        const char* what;
        Vec3 rest;
        M type;
        Vec3 first;
        float minX; // amplitudeMin.x once started
    } cases[] = {
        {"XY keeps the area", {1, 1, 1}, M::XY, {1.2f, 1 / 1.2f, 1}, 0.8f},
        {"a mirrored prop wobbles about -1", {-1, 1, 1}, M::XY, {-1.2f, 1 / 1.2f, 1}, -0.8f},
        {"only x", {2, 1, 3}, M::OnlyX, {2 + 1.2f, 1, 1}, 0.8f},
        {"only y", {1, 2, 3}, M::OnlyY, {1, 2 + 1.2f, 1}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = prop(c.what, c.rest);
        auto* s = o->addComponent<SquashTouch>();
        s->typeDeMouvement = c.type;
        frames(1);
        // The minimum takes the sign of the rest scale at start. Left at 0.8, a prop resting at -1
        // would be swung by a distance of 1.8 instead of 0.2.
        EXPECT_FLOAT_EQ(s->amplitudeMin.x, c.minX);
        s->OnTouch();
        frames(1);
        EXPECT_NEAR(o->localScale().x, c.first.x, 1e-5f);
        EXPECT_NEAR(o->localScale().y, c.first.y, 1e-5f);
        EXPECT_EQ(o->localScale().z, 1) << "flat while it wobbles";
        runFor(2);
        EXPECT_FALSE(s->run);
        // Compared exactly, because the rest scale is put back rather than approached; a z of 3,
        // held at 1 during the wobble, has to return too.
        EXPECT_EQ(o->localScale(), c.rest);
        o->destroy();
    }
}

TEST_F(Springs, ASquashShorterThanAFrameShowsOneFrameAndATapDuringOneStartsItAgain) {
    SceneObject* o = prop("Bush");
    auto* s = o->addComponent<SquashTouch>();
    frames(1);
    // elasticity limits how long the squash runs, so half a frame is used up by the first step and
    // the prop must already be at rest after it.
    s->elasticity = kFrame / 2;
    s->OnTouch();
    frames(1);
    EXPECT_FALSE(s->run);
    EXPECT_EQ(o->localScale(), Vec3(1));

    s->elasticity = 2;
    s->OnTouch();
    frames(20);
    // Twenty frames are a third of a second out of two. Had the squash ended, the next tap would
    // be an ordinary start and show nothing about restarting.
    ASSERT_TRUE(s->run);
    EXPECT_NE(o->localScale(), Vec3(1));
    s->OnTouch();
    EXPECT_EQ(o->localScale(), Vec3(1)) << "back to rest at once";
    EXPECT_EQ(s->t, 0);
    frames(1);
    EXPECT_NEAR(o->localScale().x, 1.2f, 1e-5f);
}

TEST_F(Springs, EachTapRocksTheOtherWayAndTheRockingStopsNearItsRestAngle) {
    SceneObject* o = prop("Sign");
    // A rest angle other than zero tells rocking about the rest angle from rocking about zero.
    o->setLocalEulerAngles({0, 0, 10});
    auto* r = o->addComponent<RotateTouch>();
    r->amplitude = 50;
    frames(1);
    EXPECT_NEAR(r->positionInitial.z, 10, 1e-3f);
    float lastEnd = 0;
    // A tap negates the amplitude before the rocking begins, so 50 becomes -50 on the first tap
    // and 50 again on the second.
    for (float sign : {-1.0f, 1.0f}) {
        SCOPED_TRACE(sign);
        r->OnTouch();
        EXPECT_EQ(r->amplitude, sign * 50);
        frames(1);
        // On the second pass the first rocking may have left the sign a little off its rest, so
        // this also shows that a swing starts from the remembered angle and not from where the
        // last one stopped.
        EXPECT_NEAR(zAngle(*o), 10, 1e-3f) << "no jump at the start";
        frames(6); // an eighth of a cycle: near the first peak
        EXPECT_GT(sign * (zAngle(*o) - 10), 20);
        runFor(2);
        EXPECT_FALSE(r->run);
        lastEnd = zAngle(*o) - 10;
        // The swing dies away as exp(-2t), and the last angle may be set up to a frame before two
        // seconds: 50 * exp(-3.97) is about 0.95 degrees.
        EXPECT_LE(std::abs(lastEnd), 50 * std::exp(-2 * (2 - kFrame)) + 1e-3f);
    }
    EXPECT_NE(lastEnd, 0) << "the last angle stays";
    frames(30);
    EXPECT_FLOAT_EQ(zAngle(*o) - 10, lastEnd);
}

class Cafe : public Springs {
protected:
    // A prop with a sound source, and a two-second clip for it.
    SceneObject* cafe(TouchCafe*& tc) {
        SceneObject* o = prop("Haystack");
        source = o->addComponent<SoundSource>();
        // No frame runs in here, so the caller can still set the flags before the configurator
        // acts on them.
        tc = o->addComponent<TouchCafe>();
        clip = std::make_shared<SoundClip>();
        clip->name = "thump";
        clip->samples.assign(size_t(clip->sampleRate) * 2, 0);
        return o;
    }
    SoundSource* source = nullptr;
    std::shared_ptr<SoundClip> clip;
};

TEST_F(Cafe, WithEveryFlagOffItAddsNothing) {
    TouchCafe* tc = nullptr;
    SceneObject* o = cafe(tc);
    const size_t before = o->behaviours().size();
    runFor(2.5);
    EXPECT_EQ(o->behaviours().size(), before);
}

TEST_F(Cafe, ItAddsItsRespondersWithinTwoSecondsAndOneTapDrivesThemAll) {
    TouchCafe* tc = nullptr;
    SceneObject* o = cafe(tc);
    SceneObject* art = scene->createObject("Art", o);
    // The art's scale and angle differ from those of the prop that carries the responders, so
    // reading the rest values from the wrong object would show.
    art->setLocalScale({-2, 1, 1});
    art->setLocalEulerAngles({0, 0, 30});
    tc->useSquash = tc->useRotation = tc->useSound = tc->useAnim = true;
    tc->animName = "Wiggle";
    tc->AnimeisTrigger = false;
    tc->animationTarget = art;
    tc->target = art;
    tc->sound = clip;
    tc->elasticitySquash = 1;
    tc->amplitudeRotation = 20;
    runFor(2.1);
    auto* s = o->getComponent<SquashTouch>();
    auto* r = o->getComponent<RotateTouch>();
    auto* a = o->getComponent<PlayAudioTouch>();
    auto* anim = o->getComponent<PlayAnimationTouch>();
    ASSERT_TRUE(s && r && a && anim);
    EXPECT_EQ(anim->NameAnimationTrigger(), "Wiggle");
    EXPECT_FALSE(anim->isTrigger);
    EXPECT_EQ(anim->AnimationTarget(), art);
    EXPECT_EQ(s->Target.get(), art);
    EXPECT_EQ(s->AmplitudeMax(), Vec2(-2, 1)) << "the target's scale replaces amplitudeMaxSquach";
    // The configured minimum keeps its size of 0.9, and its x takes the minus sign of the mirrored
    // target.
    EXPECT_EQ(s->AmplitudeMin(), Vec2(-0.9f, 0.9f));
    EXPECT_EQ(r->Target.get(), art);
    EXPECT_NEAR(r->positionInitial.z, 30, 1e-3f) << "the rocked target's own rest angle";
    for (Touchable* t : o->getComponents<Touchable>())
        t->OnTouch();
    frames(1);
    EXPECT_NEAR(art->localScale().x, -3.1f, 1e-5f); // -2 swung by the distance to -0.9
    EXPECT_TRUE(source->isPlaying());
    runFor(2.5);
    EXPECT_EQ(art->localScale(), Vec3(-2, 1, 1));
    // Unlike the scale, the angle is not put back exactly; at the decay of the rocking test an
    // amplitude of 20 leaves at most about 0.38 degrees.
    EXPECT_NEAR(zAngle(*art), 30, 0.5f);
}

TEST_F(Cafe, WithPitchOffItsSoundPlaysAtOneAndWithPitchOnAtTheRespondersRange) {
    for (bool pitch : {false, true}) {
        SCOPED_TRACE(pitch);
        TouchCafe* tc = nullptr;
        SceneObject* o = cafe(tc);
        tc->useSound = true;
        tc->sound = clip;
        tc->pitch = pitch;
        runFor(2.1);
        auto* a = o->getComponent<PlayAudioTouch>();
        ASSERT_TRUE(a);
        // The bounds below would also accept a pitch stuck at 1 when pitch is on, so at least one
        // of the twenty draws has to differ from it.
        bool allOne = true;
        for (int i = 0; i < 20; ++i) {
            a->OnTouch();
            EXPECT_GE(source->pitch(), pitch ? 0.8f : 1.0f);
            EXPECT_LE(source->pitch(), pitch ? 1.2f : 1.0f);
            allOne = allOne && source->pitch() == 1;
        }
        EXPECT_EQ(allOne, !pitch);
        o->destroy();
        frames(1);
    }
}

} // namespace
