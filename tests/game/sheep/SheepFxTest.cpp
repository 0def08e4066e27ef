// What the ground and the zones do to a sheep: splashes and drips, mud, flames, and rivers.

#include "engine/core/Engine.h"
#include "game/HerdingFixture.h"
#include "game/sheep/SetSheepFx.h"
#include "game/sheep/river.h"

using namespace herdtest;

namespace {

// The first numbers of the patches that the fixture passes to meadow, 10 and -10, match the x of
// kWaterAt and kMudAt. Change them together, or the sheep will stand on plain grass.
const Vec3 kGrass(0, 0, 0);
const Vec3 kWaterAt(10, 0, 0);
const Vec3 kMudAt(-10, 0, 0);

// The tests move a sheep by setting its position and let the next step sample the ground below it.
// They then read the effect emitters by their path under the sheep, the timed effect in fxObj, and
// the list of sounds played.
class SheepFx : public HerdingTest {
protected:
    SheepFx() { meadow({{10, 0, 6, 6, 5}, {-10, 0, 6, 6, 6}}); }

    // A sheep that stands where it is put (no body, no grazing).
    Sheep* standing(const Vec3& at, bool withBody = false) {
        // The clip is set before the first step so that a sheep created on water already has its
        // sound. The waiting time is overwritten after that step, because starting draws one of
        // its own.
        Sheep* s = sheep("Dolly", at, withBody);
        s->clipWhenEnterOnWater = clip("splash");
        step();
        s->nextMovement = 1e9;
        return s;
    }
    bool on(Sheep& s, const char* path) { return emitter(s, path)->isEmitting(); }
    eng::SceneObject* zone(const char* name, const Vec3& at) {
        eng::SceneObject* o = scene->createObject(name);
        o->setLayer(engine.settings().layer("Zones"));
        o->setPosition(at);
        auto* box = o->addComponent<eng::BoxCollider>();
        box->setSize(Vec3(2, 2, 2));
        box->setTrigger(true);
        return o;
    }
};

// Ten updates in the water give a single sound, so it belongs to the entry and not to standing
// there. Leaving swaps the splash for the drips and adds no sound.
TEST_F(SheepFx, WadingIntoWaterSplashesWithOneSoundAndWalkingOutDripsForTwoSeconds) {
    Sheep* s = standing(kGrass);
    EXPECT_EQ(s->currentLayer, kGround) << "the first check counts as entering";
    EXPECT_FALSE(on(*s, "FX/Splash"));

    s->object().setPosition(kWaterAt);
    step(10);
    EXPECT_EQ(s->currentLayer, kWater);
    EXPECT_TRUE(on(*s, "FX/Splash"));
    EXPECT_FALSE(on(*s, "FX/Drip"));
    EXPECT_EQ(oneShots(), std::vector<std::string>{"splash"});

    s->object().setPosition(kGrass);
    step();
    // The time is read after the step in which the sheep left, the same step that starts the two
    // seconds.
    const double out = engine.time().gameTime;
    EXPECT_FALSE(on(*s, "FX/Splash"));
    EXPECT_TRUE(on(*s, "FX/Drip"));
    EXPECT_EQ(s->fxObj[0].get(), s->object().find("FX/Drip"));
    const double dry = stepWhile(3, [&] { return on(*s, "FX/Drip"); });
    EXPECT_NEAR(dry - out, 2, 1.5 * kStep);
    // When the time is up the slot is emptied as well as the emitter stopped.
    EXPECT_FALSE(s->fxObj[0]);
    EXPECT_EQ(oneShots().size(), 1u);
}

// Even turns stand in water, odd ones on grass. At turn 0 the sheep has not left water yet, so
// there are no drips; from turn 1 on, each two-second run outlasts the single step until the next
// exit renews it.
TEST_F(SheepFx, ASheepSampledAlternatelyInTwoAreasSwitchesAtEveryChange) {
    Sheep* s = standing(kGrass);
    for (int i = 0; i < 6; ++i) {
        const bool wet = i % 2 == 0;
        s->object().setPosition(wet ? kWaterAt : kGrass);
        step();
        SCOPED_TRACE(i);
        EXPECT_EQ(on(*s, "FX/Splash"), wet);
        // The drips are a timed effect: each exit starts two more seconds of them, in or out of water.
        EXPECT_EQ(on(*s, "FX/Drip"), i > 0);
        if (!wet) {
            EXPECT_NEAR(s->fxExpiration, engine.time().gameTime + 2, 1e-6);
        }
    }
    // The six turns hold three entries: 0, 2 and 4.
    EXPECT_EQ(oneShots().size(), 3u) << "one splash sound per entry";
}

TEST_F(SheepFx, MudHasNoLeavingEffect) {
    Sheep* s = standing(kMudAt);
    EXPECT_TRUE(on(*s, "FX/Mud"));
    s->object().setPosition(kGrass);
    step();
    EXPECT_FALSE(on(*s, "FX/Mud"));
    EXPECT_FALSE(on(*s, "FX/Drip"));
    EXPECT_FALSE(s->fxObj[0]);
}

TEST_F(SheepFx, FlamesOnADrippingSheepPutTheDripsOutAndBurnForTheirTime) {
    Sheep* s = standing(kWaterAt);
    s->object().setPosition(kGrass);
    step();
    ASSERT_TRUE(on(*s, "FX/Drip"));

    // A new timed effect replaces the running one at once, without a step in between, and fills
    // the second slot with the smoke.
    s->SetFxOn(Sheep::FxEffect::Fire, 10);
    const double lit = engine.time().gameTime;
    EXPECT_FALSE(on(*s, "FX/Drip"));
    EXPECT_TRUE(on(*s, "FX/Fire/Flames"));
    EXPECT_TRUE(on(*s, "FX/Fire/Smoke"));
    EXPECT_EQ(s->fxObj[1].get(), s->object().find("FX/Fire/Smoke"));
    const double out = stepWhile(12, [&] { return on(*s, "FX/Fire/Flames"); });
    EXPECT_NEAR(out - lit, 10, 1.5 * kStep);
    EXPECT_FALSE(on(*s, "FX/Fire/Smoke"));

    // Started by hand, the drips last for the time passed in, 3 s, and not the 2 s used on leaving
    // water.
    s->SetFxOn(Sheep::FxEffect::Wet, 3);
    EXPECT_TRUE(on(*s, "FX/Drip"));
    const double wet = engine.time().gameTime;
    EXPECT_NEAR(stepWhile(5, [&] { return on(*s, "FX/Drip"); }) - wet, 3, 1.5 * kStep);
}

// A new entry restarts the burning time instead of being ignored or added up: two visits about 5 s
// apart burn until about 15 s after the first.
TEST_F(SheepFx, AFireZoneEnteredAgainAfterFiveSecondsBurnsTenSecondsFromThen) {
    eng::SceneObject* fire = zone("Fire", Vec3(0, 0, 6));
    auto* fx = fire->addComponent<SetSheepFx>();
    fx->toPlay = clip("crackle");
    // This sheep has a body, unlike the ones in the tests above, since it has to be noticed by the
    // trigger box of the zone.
    Sheep* s = standing(kGrass, true);

    auto passThrough = [&] {
        s->object().setPosition(Vec3(0, 0, 6));
        step(2);
        s->object().setPosition(kGrass);
        step(2);
    };
    passThrough();
    const double first = engine.time().gameTime;
    EXPECT_TRUE(on(*s, "FX/Fire/Flames"));
    EXPECT_EQ(oneShots(), std::vector<std::string>{"crackle"});
    while (engine.time().gameTime < first + 5)
        step();
    passThrough();
    const double second = engine.time().gameTime;
    // Half a second past the end of the first visit's ten seconds, so flames still burning here
    // can only come from the second.
    while (engine.time().gameTime < first + 10.5)
        step();
    EXPECT_TRUE(on(*s, "FX/Fire/Flames")) << "the second visit restarted the ten seconds";
    const double out = stepWhile(6, [&] { return on(*s, "FX/Fire/Flames"); });
    // The time was read after the four steps of passThrough, but the flames were lit on entering,
    // up to four steps earlier; the tolerance covers that.
    EXPECT_NEAR(out - second, 10, 4 * kStep + 1e-6);
    EXPECT_EQ(oneShots().size(), 2u);
}

TEST_F(SheepFx, ARiverDriftsAWaitingSheepButNotAGrazingOrFollowingOne) {
    eng::SceneObject* water = zone("River", Vec3(0, 0, 0));
    water->getComponent<eng::BoxCollider>()->setSize(Vec3(30, 2, 30));
    water->setEulerAngles(Vec3(0, 90, 0)); // flows along +x
    water->addComponent<river>()->speed = 1.5f;
    // The curve is zero throughout, so any movement of the grazing sheep would have to come from
    // the river, and its length of 100 keeps the sheep grazing until the end of the test.
    pasture = eng::Curve::linear(0, 0, 100, 0); // grazing in place

    const struct {
        Statut st;
        bool drifts;
    } cases[] = {{Statut::Waiting, true}, {Statut::Pasture, false}, {Statut::Follow, false}};
    std::vector<Sheep*> flock;
    // The sheep stand at z = -4, 0 and 4, far enough apart not to push each other and well inside
    // the 30 x 30 river.
    for (size_t i = 0; i < std::size(cases); ++i)
        flock.push_back(standing(Vec3(-4, 0, 4.0f * float(i) - 4), true));
    for (size_t i = 0; i < std::size(cases); ++i) {
        Sheep* s = flock[i];
        if (cases[i].st == Statut::Pasture) s->setSt(Statut::Pasture);
        if (cases[i].st == Statut::Follow) {
            eng::SceneObject* p = scene->createObject("Place");
            p->setPosition(s->object().position()); // right where it stands: it does not walk
            s->AttachTo(p, nullptr, false);
        }
    }
    // A few steps let the states take hold and the bodies settle before the starting points are
    // taken.
    step(5);
    std::vector<Vec3> from;
    for (Sheep* s : flock)
        from.push_back(s->object().position());
    // Fifty steps of 0.02 s make one second, so a speed of 1.5 should carry the waiting sheep 1.5
    // units along x.
    step(50);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(int(cases[i].st));
        // Drifting must not change the state either: the waiting sheep is still waiting
        // afterwards.
        EXPECT_EQ(flock[i]->st(), cases[i].st);
        const Vec3 moved = flock[i]->object().position() - from[i];
        EXPECT_NEAR(moved.x, cases[i].drifts ? 1.5f : 0.0f, 0.05f);
        EXPECT_NEAR(moved.z, 0, 0.05f);
    }
}

} // namespace
