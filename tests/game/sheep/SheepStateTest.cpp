// The sheep's states and their timings: grazing, following a place, running away, eating, speed
// walks, enclosures, taps and rides.

#include "game/HerdingFixture.h"
#include "game/sheep/SheepCarrier.h"

#include <cmath>

using namespace herdtest;

namespace {

// Distance along the ground. Height is left out so that settling on the floor or jumping does not
// count as walking.
float flat(const Vec3& a, const Vec3& b) {
    return glm::length(eng::Vec2(a.x - b.x, a.z - b.z));
}

// Heading of the sheep's forward axis, degrees about the up axis (0 along +z, 90 along +x).
eng::Vec2 forwardXZ(const Sheep& s) {
    // The pair holds world x and then world z, so the y member of the result is the z direction.
    const Vec3 f = s.object().forward();
    return {f.x, f.z};
}

// A vehicle seat that lets its rider off or not, and counts the finished hops.
struct TestSeat : eng::Behaviour, SheepCarrier {
    // The answer that Escape gives; tests set it to false for a vehicle that keeps its rider.
    bool letsGo = true;
    int askedToLeave = 0;
    int seated = 0;
    bool Escape(Sheep&) override {
        // Counted before answering, so a refusal shows up as a request too.
        ++askedToLeave;
        return letsGo;
    }
    void SheepInPlace() override { ++seated; }
};

// The tests drive a sheep through its public calls and read st() afterwards. Many changes show as
// soon as the call returns, while timeouts and distance checks need an update, so where step()
// stands in a test is part of what it checks.
class SheepStates : public HerdingTest {
protected:
    SheepStates() { meadow(); }

    // A sheep that started and is waiting for a long while.
    Sheep* idle(const std::string& name, const Vec3& at, bool withBody = true) {
        // The step must come before the waiting time is set: starting draws a time of at most ten
        // seconds, which would overwrite it.
        Sheep* s = sheep(name, at, withBody);
        step();
        s->nextMovement = 1e9;
        return s;
    }
    eng::SceneObject* place(const Vec3& at) {
        eng::SceneObject* p = scene->createObject("Place");
        p->setPosition(at);
        return p;
    }
    int layerOf(const Sheep& s) const { return s.object().layer(); }
    int layer(const char* name) { return engine.settings().layer(name); }
};

// The times are compared with the sheep's own random draws, so the test holds for whatever a seed
// gives. Five seeds try different waiting times and speed factors.
TEST_F(SheepStates, AStartingSheepWaitsUpToTenSecondsThenGrazesForTheLengthOfItsCurveAndWaitsAgain) {
    for (int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        engine.random().setSeed(uint64_t(seed));
        // Seeds 1 to 5 start at x = -10, -5, 0, 5 and 10.
        const Vec3 start(float(seed * 5 - 15), 0, 0);
        Sheep* s = sheep("Grazer", start);
        step();
        const double started = engine.time().gameTime;
        ASSERT_EQ(s->st(), Statut::Waiting);
        // The time was read after the step in which the sheep started, so a draw close to zero may
        // lie up to one step before it.
        EXPECT_GE(s->nextMovement, started - kStep);
        EXPECT_LE(s->nextMovement, started + 10);
        EXPECT_GE(s->speedCharacterCoef, 0.8f);
        EXPECT_LE(s->speedCharacterCoef, 1.2f);

        const double grazing = stepWhile(11, [&] { return s->st() == Statut::Waiting; });
        ASSERT_EQ(s->st(), Statut::Pasture);
        // Grazing begins in the first update at or after nextMovement, which puts it less than one
        // step late.
        EXPECT_GE(grazing + 1e-6, s->nextMovement);
        EXPECT_LT(grazing, s->nextMovement + kStep + 1e-6);
        EXPECT_LT(flat(s->object().position(), start), 0.01f) << "it never moved while waiting";

        const Vec3 from = s->object().position();
        const eng::Vec2 heading = forwardXZ(*s);
        const double stopped = stepWhile(4, [&] { return s->st() == Statut::Pasture; });
        EXPECT_EQ(s->st(), Statut::Waiting);
        EXPECT_NEAR(stopped - grazing, pasture.length(), 2 * kStep);
        // Straight ahead at the curve's speed times its own factor.
        const Vec3 walked = s->object().position() - from;
        // At a factor of 1 the curve carries a sheep 2 units, so a factor of 0.8 gives 1.6 and one
        // of 1.2 gives 2.4.
        EXPECT_NEAR(glm::length(eng::Vec2(walked.x, walked.z)), 2 * s->speedCharacterCoef, 0.1f);
        EXPECT_GT(glm::dot(glm::normalize(eng::Vec2(walked.x, walked.z)), heading), 0.99f);
        // The old waiting time ran out before the grazing began, so only a fresh draw can lie this
        // late.
        EXPECT_GT(s->nextMovement, stopped - kStep) << "a new waiting time was drawn";
        // Removed before the next seed, so that one sheep at a time is in the meadow; the step
        // completes the removal.
        s->object().destroy();
        step();
    }
}

// Setting the state it already has is not skipped: it draws again. A shortcut for an unchanged
// state would break this.
TEST_F(SheepStates, SettingWaitingTwiceDrawsANewWaitingTimeEachTime) {
    Sheep* s = idle("Dolly", Vec3(0));
    s->setSt(Statut::Waiting);
    const double first = s->nextMovement;
    s->setSt(Statut::Waiting);
    EXPECT_NE(s->nextMovement, first);
    EXPECT_LE(s->nextMovement, engine.time().gameTime + 10);
}

TEST_F(SheepStates, AFollowerKeepsAMovingPlaceAndLeavesOneThatStandsStillLongerThanTimeBeforeLeaving) {
    Sheep* s = idle("Dolly", Vec3(0));
    eng::SceneObject* p = place(Vec3(0, 0, 3));
    s->AttachTo(p, nullptr, false);
    EXPECT_EQ(s->st(), Statut::Follow);
    EXPECT_EQ(layerOf(*s), layer("SheepFollow"));
    EXPECT_TRUE(s->agent->isActiveAndEnabled());

    // A place that moves more than 0.01 in every update keeps its sheep, however long.
    for (int i = 0; i < 400; ++i) {
        p->translate(Vec3(0.02f, 0, 0));
        step();
    }
    ASSERT_EQ(s->st(), Statut::Follow);

    const double stillFrom = engine.time().gameTime;
    const double left = stepWhile(7, [&] { return s->st() == Statut::Follow; });
    EXPECT_EQ(s->st(), Statut::Waiting);
    // Counting begins once the place stops, not when the sheep was attached.
    EXPECT_NEAR(left - stillFrom, s->timeBeforeLeaving, 2 * kStep);
    // Leaving undoes what attaching did: the layer, the agent and the target all go back.
    EXPECT_EQ(layerOf(*s), layer("Sheep"));
    EXPECT_FALSE(s->agent->isActiveAndEnabled());
    EXPECT_FALSE(s->targetToFollow);
}

TEST_F(SheepStates, AFollowerLeavesInItsNextUpdateWhenItsPlaceIsTooFarOrGone) {
    const struct {
        const char* what;
        Vec3 placeAt;
        bool destroyPlace;
        int updates; // a destroyed place is gone at the end of the frame it was destroyed in
    } cases[] = {{"farther than escapeDistance", Vec3(0, 0, 4.2f), false, 1},
                 {"place destroyed", Vec3(0, 0, 2), true, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sheep* s = idle("Dolly", Vec3(0));
        eng::SceneObject* p = place(c.placeAt);
        s->AttachTo(p, nullptr, false);
        if (c.destroyPlace) p->destroy();
        // This is step(0) for the distant place, and one step for the destroyed one, which still
        // exists during that frame.
        step(c.updates - 1);
        EXPECT_EQ(s->st(), Statut::Follow);
        step();
        EXPECT_EQ(s->st(), Statut::Waiting);
        EXPECT_EQ(layerOf(*s), layer("Sheep"));
        s->object().destroy();
        // A place destroyed above is already gone, so its pointer must not be used again.
        if (!c.destroyPlace) p->destroy();
        step();
    }
}

TEST_F(SheepStates, AFollowerWithinHalfAUnitOfItsPlaceStandsButKeepsFacingIt) {
    Sheep* s = idle("Dolly", Vec3(0));
    // The factor is drawn between 0.8 and 1.2 at the start. Fixing it at 1 lets the walking speed
    // be compared with SpeedWhitle exactly.
    s->speedCharacterCoef = 1;
    // The place is about 0.36 units away, the root of 0.09 + 0.04, and so inside the half unit.
    eng::SceneObject* p = place(Vec3(0.3f, 0, 0.2f));
    s->AttachTo(p, nullptr, false);
    const Vec3 before = s->object().position();
    step();
    EXPECT_EQ(s->agent->speed, 0);
    EXPECT_LT(flat(s->object().position(), before), 0.02f);
    EXPECT_GT(glm::dot(forwardXZ(*s), glm::normalize(eng::Vec2(0.3f, 0.2f))), 0.999f);

    p->setPosition(Vec3(0, 0, 3)); // farther: it walks at SpeedWhitle
    step();
    EXPECT_EQ(s->agent->speed, s->SpeedWhitle);
}

// A danger with dz above 0 gives the exact opposite heading; with dz at or below 0 the heading is
// one degree further round. For (-2, -2) the opposite is 45 degrees and the sheep faces 46, which
// the sums of sines and cosines in the table spell out.
TEST_F(SheepStates, EscapeTurnsTheSheepAwayFromTheDanger) {
    const float d = 1.0f / 57.29578f; // one degree
    const struct {
        const char* where;
        float dx, dz;
        eng::Vec2 faces; // expected forward (x, z)
    } cases[] = {
        {"ahead on +z", 0, 2, {0, -1}},
        {"behind: +z turned by one degree", 0, -2, {std::sin(d), std::cos(d)}},
        {"ahead and right", 2, 2, {-0.70711f, -0.70711f}},
        {"behind and left",
         -2,
         -2,
         {0.70711f * std::cos(d) + 0.70711f * std::sin(d), 0.70711f * std::cos(d) - 0.70711f * std::sin(d)}},
        {"level on the right (dz = 0)", 2, 0, {-std::cos(d), std::sin(d)}},
        {"level on the left (dz = 0)", -2, 0, {std::cos(d), -std::sin(d)}},
    };
    // The sheep stands off the origin so that a heading worked out from the danger's world
    // position alone would fail.
    Sheep* s = idle("Dolly", Vec3(1, 0, 1), false);
    for (auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The same sheep is used for all cases without a step between them, so the heading must
        // not depend on the previous one.
        s->Escape(Vec3(1 + c.dx, 0, 1 + c.dz), false, false);
        const eng::Vec2 f = forwardXZ(*s);
        EXPECT_NEAR(f.x, c.faces.x, 1e-4f);
        EXPECT_NEAR(f.y, c.faces.y, 1e-4f);
        EXPECT_LT(glm::dot(f, eng::Vec2(c.dx, c.dz)), 0.1f) << "never towards the danger";
    }
}

TEST_F(SheepStates, EscapeFromTheSheepsOwnGroundPointKeepsItsHeading) {
    Sheep* s = idle("Dolly", Vec3(1, 0, 1), false);
    s->object().setEulerAngles(Vec3(0, 30, 0));
    s->Escape(Vec3(1, 5, 1), false, false); // straight above: no ground direction to run from
    const eng::Quat q = s->object().rotation();
    // Turning a zero direction into a heading could give values that are not numbers, and these
    // would spread to the position and the physics.
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_NEAR(s->object().eulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(s->st(), Statut::RunAway);
}

// The second argument of Escape asks for the jump and the third for the sound. The state ends
// after timeEscaping, and the distance covered is speedOnEscape times that time.
TEST_F(SheepStates, ARunAwayLastsTimeEscapingAtSpeedOnEscapeThenTheSheepWaits) {
    Sheep* s = idle("Dolly", Vec3(0));
    eng::SceneObject* p = place(Vec3(0, 0, 1));
    s->AttachTo(p, nullptr, false);
    s->sheepAfraid = clip("afraid");
    s->Escape(Vec3(0, 0, 3), true, true);
    // This is checked before a step: the layer changes inside the call, along with the sound.
    EXPECT_EQ(layerOf(*s), layer("Sheep")) << "an escape takes it out of the chain";
    EXPECT_EQ(oneShots(), std::vector<std::string>{"afraid"});
    const Vec3 from = s->object().position();
    const double escaped = engine.time().gameTime;
    step();
    EXPECT_GT(s->rigidbody->velocity().y, 3) << "it jumped";
    const double waiting = stepWhile(4, [&] { return s->st() == Statut::RunAway; });
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_NEAR(waiting - escaped, s->timeEscaping, 2 * kStep);
    EXPECT_NEAR(flat(s->object().position(), from), s->speedOnEscape * s->timeEscaping, 0.15f);
    EXPECT_LT(s->object().position().z, from.z) << "away from the danger";

    // The clip is set but no sound is asked for; two lines on it is the other way round. Neither
    // call may add to the single sound from before.
    s->Escape(Vec3(0, 0, 5), false, false);
    s->sheepAfraid.reset();
    s->Escape(Vec3(0, 0, 5), false, true);
    EXPECT_EQ(oneShots().size(), 1u) << "sound only when asked for and set";
}

// Eating lasts one update as a state, but the animation is not tied to it: ten steps into waiting
// it is still playing.
TEST_F(SheepStates, EatTakesAFollowerOutOfTheChainAndItWaitsOneUpdateLaterWhileTheAnimationPlaysOn) {
    Sheep* s = idle("Dolly", Vec3(0));
    s->AttachTo(place(Vec3(0, 0, 2)), nullptr, false);
    step();
    s->Eat();
    EXPECT_EQ(s->st(), Statut::Eating);
    EXPECT_FALSE(s->targetToFollow);
    step();
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_EQ(s->animator->currentState().name, "Eating");
    step(10);
    EXPECT_EQ(s->animator->currentState().name, "Eating");
}

// Speed walks can overlap, so the sheep counts them: two entries need two releases, the first
// taking the count from 2 to 1 without a change of state.
TEST_F(SheepStates, SpeedWalksCountWhatHoldsTheSheepAndTheLastReleaseSendsItWaiting) {
    Sheep* s = idle("Dolly", Vec3(0));
    // A refused entry must not count, or the count would have no release to match it.
    EXPECT_FALSE(s->EnterAspiration()) << "a waiting sheep is not taken";
    EXPECT_EQ(s->nbAspiration, 0);
    EXPECT_EQ(s->st(), Statut::Waiting);

    s->AttachTo(place(Vec3(0, 0, 2)), nullptr, false);
    EXPECT_TRUE(s->EnterAspiration());
    EXPECT_TRUE(s->EnterAspiration());
    EXPECT_EQ(s->nbAspiration, 2);
    EXPECT_EQ(s->st(), Statut::Aspiration);
    s->AttachTo(place(Vec3(0, 0, 2)), nullptr, true);
    EXPECT_EQ(s->st(), Statut::Aspiration) << "no chain takes it meanwhile";
    s->ExitAspiration();
    EXPECT_EQ(s->st(), Statut::Aspiration);
    s->ExitAspiration();
    EXPECT_EQ(s->st(), Statut::Waiting);
    // A release too many leaves the count at zero. If it fell to -1, the next entry would bring it
    // only to 0.
    s->ExitAspiration();
    EXPECT_EQ(s->nbAspiration, 0);
    EXPECT_EQ(s->st(), Statut::Waiting);
}

// The attempts run one after another on the same sheep, so what one of them leaves behind is still
// there for the next.
TEST_F(SheepStates, ASheepInAnEnclosureKeepsItsStateWhateverIsTried) {
    Sheep* s = idle("Dolly", Vec3(0));
    eng::SceneObject* p = place(Vec3(0, 0, 2));
    auto* seat = p->addComponent<TestSeat>();
    s->setSt(Statut::Enclos);
    const std::vector<std::pair<const char*, std::function<void()>>> attempts = {
        {"a run-away zone", [&] { s->Escape(Vec3(0, 0, 1), false, false); }},
        {"a send-to zone", [&] { s->GoToPosition(eng::Vec2(5, 5)); }},
        {"a whistle", [&] { s->AttachTo(p, nullptr, true); }},
        {"food", [&] { s->Eat(); }},
        {"a speed walk",
         [&] {
             s->EnterAspiration();
             s->ExitAspiration();
         }},
        {"a seat or a wolf",
         [&] {
             // The seat is assigned directly and stays assigned for the tap that follows; only the
             // change of state is refused.
             s->currentVehicule = seat;
             s->setSt(Statut::Vehicule);
         }},
        {"a tap", [&] { s->OnTouch(); }},
        {"any zone", [&] { s->setSt(Statut::Waiting); }},
    };
    for (auto& [what, attempt] : attempts) {
        SCOPED_TRACE(what);
        attempt();
        // The step also catches an attempt that changes the state only in the next update.
        step();
        EXPECT_EQ(s->st(), Statut::Enclos);
    }
    // The tap came while the sheep had a seat assigned, and still the seat was not asked: the
    // enclosure is decided first.
    EXPECT_EQ(seat->askedToLeave, 0);
}

TEST_F(SheepStates, ASheepSentToAPenWalksThereAndIsInItOnceItsPathIsWalked) {
    Sheep* s = idle("Dolly", Vec3(0));
    // The two values are world x and z, so this point lies 6 units along x.
    s->GoToPosition(eng::Vec2(6, 0));
    EXPECT_EQ(s->st(), Statut::GoToEnclos);
    EXPECT_NEAR(s->agent->destination().x, 6, 0.05f);
    step(150);
    EXPECT_GT(s->object().position().x, 3) << "the agent walks it";
    // Its agent stops two units short of the point; a point it already stands on is reached at once.
    s->GoToPosition(eng::Vec2(s->object().position().x, s->object().position().z));
    step(2);
    // Being in the pen is decided in an update, once the agent has no path left, and not inside
    // GoToPosition.
    EXPECT_EQ(s->st(), Statut::Enclos);
    EXPECT_EQ(s->lastSpeed, 0);
}

TEST_F(SheepStates, ATapJumpsUnlessTheSheepIsNotTouchable) {
    for (bool touchable : {true, false}) {
        SCOPED_TRACE(touchable);
        // The first sheep is not removed, so the second one is put 5 units aside.
        Sheep* s = idle("Dolly", Vec3(touchable ? 0 : 5, 0, 0));
        step(20); // settled on the floor
        s->isTouchable = touchable;
        s->OnTouch();
        step();
        // The jump is applied in the simulated step, so one step of gravity, 9.81 * 0.02 or about
        // 0.2, has already been taken off the speed read here.
        const float up = s->rigidbody->velocity().y;
        if (touchable)
            EXPECT_NEAR(up, Sheep::kJumpImpulse / 120 - 9.81f * kStep, 0.3f);
        else
            EXPECT_NEAR(up, 0, 0.05f);
    }
}

// The seat is asked only when it is set as the sheep's vehicle. In the wolf case the sheep is a
// child of the object but has no vehicle, so the tap changes nothing and the seat counts no
// request.
TEST_F(SheepStates, ATappedRiderLeavesOnlyWhenItsVehicleLetsItGo) {
    const struct {
        const char* what;
        bool hasVehicle;
        bool letsGo;
    } cases[] = {{"the vehicle lets it go", true, true},
                 {"the vehicle refuses (switched off)", true, false},
                 {"carried by a wolf: no vehicle", false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sheep* s = idle("Rider", Vec3(0), false);
        eng::SceneObject* seatObject = place(Vec3(2, 1, 0));
        auto* seat = seatObject->addComponent<TestSeat>();
        seat->letsGo = c.letsGo;
        s->object().setParent(seatObject);
        if (c.hasVehicle) s->currentVehicule = seat;
        s->setSt(Statut::Vehicule);
        // Sixty steps are 1.2 s, enough for the one-second hop to finish.
        step(60);
        ASSERT_TRUE(s->inVehicule);
        s->OnTouch();
        const bool leaves = c.hasVehicle && c.letsGo;
        EXPECT_EQ(seat->askedToLeave, c.hasVehicle ? 1 : 0);
        EXPECT_EQ(s->st(), leaves ? Statut::Waiting : Statut::Vehicule);
        EXPECT_EQ(bool(s->currentVehicule), c.hasVehicle && !leaves);
        // The collider becomes a trigger within the tap itself, before any simulated step.
        EXPECT_EQ(s->_collider->isTrigger(), leaves);
        if (leaves) {
            // A trigger zone for exactly three simulated steps, so it drops clear of the seat.
            std::vector<bool> trigger;
            for (int i = 0; i < 5; ++i) {
                step();
                // The span is counted in simulated steps, so the frame-by-frame list below only
                // means something if each frame simulates exactly one.
                EXPECT_EQ(engine.physicsStepsLastFrame(), 1);
                trigger.push_back(s->_collider->isTrigger());
            }
            EXPECT_EQ(trigger, (std::vector<bool>{true, true, true, false, false}));
        }
        seatObject->destroy();
        step();
    }
}

TEST_F(SheepStates, AHopOntoASeatTakesASecondAlongTheJumpCurveThenTheSheepSitsOnTheSeat) {
    Sheep* s = idle("Rider", Vec3(0), false);
    // The curve adds height on top of the straight line to the seat: 0 at both ends and 1 halfway.
    s->jumpInVehicule = eng::Curve({{0, 0}, {0.5f, 1}, {1, 0}}, eng::Curve::Tangents::Linear);
    eng::SceneObject* seatObject = place(Vec3(4, 2, 0));
    auto* seat = seatObject->addComponent<TestSeat>();
    s->object().setParent(seatObject);
    s->currentVehicule = seat;
    s->setSt(Statut::Vehicule);
    // The starting point is stored when the state is set, since the hop is measured from there.
    EXPECT_EQ(s->vehiculeOriginalPosition, Vec3(0));

    // After 25 steps of 0.02 s the progress used is 24 * 0.02 = 0.48, as the position is set
    // before the progress moves on. So x is 4 * 0.48 = 1.92, and y is 0.96 from the line plus 0.96
    // from the curve.
    step(25); // the hop is half done: progress 0.48 when the position was set
    const float t = 0.48f;
    EXPECT_NEAR(s->object().position().x, 4 * t, 0.03f);
    EXPECT_NEAR(s->object().position().y, 2 * t + s->jumpInVehicule.evaluate(t), 0.03f);
    EXPECT_EQ(seat->seated, 0);
    // The hop moves the sheep quickly, but that must not look like walking to the animator.
    EXPECT_EQ(s->animator->getFloat("speed"), 0);

    // 51 steps in all, one more than the 50 that make a second, so the end of the hop has been
    // handled.
    step(26);
    EXPECT_TRUE(s->inVehicule);
    EXPECT_EQ(seat->seated, 1);
    step(10);
    EXPECT_EQ(seat->seated, 1) << "told once";
    EXPECT_EQ(s->object().localPosition(), Vec3(0));
    // The seat moves from x = 4 to 5, and the rider follows because it is a child at local
    // position zero.
    seatObject->translate(Vec3(1, 0, 0));
    step();
    EXPECT_EQ(s->object().position(), Vec3(5, 2, 0)) << "it rides along";
}

// An update first passes the speed measured by the one before to the animator, then measures its
// own. What is shown is therefore one update behind.
TEST_F(SheepStates, TheSpeedParameterShowsThePreviousUpdatesGroundSpeedAndIgnoresPushesAndTeleports) {
    Sheep* s = idle("Dolly", Vec3(0), false);
    step();
    // 0.02 units in a step of 0.02 s make 1 unit/s.
    s->object().translate(Vec3(0.02f, 0.5f, 0)); // 1 unit/s along the ground; height does not count
    step();
    EXPECT_NEAR(s->lastSpeed, 1, 1e-3f);
    s->object().translate(Vec3(3, 0, 0)); // 150 units/s: measured, never shown
    step();
    EXPECT_NEAR(s->animator->getFloat("speed"), 1, 1e-3f);
    // Now the 150 measured in the last update would be due, but it is not written, so the
    // parameter keeps its 1. This update measures 0, which the next one shows.
    step();
    EXPECT_NEAR(s->animator->getFloat("speed"), 1, 1e-3f) << "a speed of 10 or more leaves it alone";
    step();
    EXPECT_EQ(s->animator->getFloat("speed"), 0);
}

} // namespace
