// The train's laps and station halts, its wagons, and the ferry between two landings with its riders.

#include "engine/audio/SoundSource.h"
#include "game/HerdingFixture.h"
#include "game/actors/Boat.h"
#include "game/actors/Locomotive.h"
#include "game/actors/Vehicule.h"
#include "game/actors/Wagon.h"
#include "game/toys/PlayAnimationTouch.h"

using namespace herdtest;
using eng::SceneObject;

namespace {

// There are no transitions, so the state changes only when code plays one by name. Train and ferry
// share this controller.
const char* kMachine = R"({"kind": "animator",
    "parameters": [{"name": "Click", "type": "trigger"}],
    "layers": [{"name": "Base", "default": "Stop",
                "states": [{"name": "Stop", "loop": true}, {"name": "Move", "loop": true}]}]})";

// A straight track along x: the start at -10, the station at 0, the end at 10; the engine at the
// start with two wagons behind it, each trailing the one ahead.
class Train : public HerdingTest {
protected:
    Train() {
        enter = point("Enter", -10);
        station = point("Station", 0);
        exit = point("Exit", 10);
        SceneObject* engineObj = scene->createObject("Engine");
        // Kept inactive until its references are filled in, so the locomotive does not start with
        // empty ones.
        engineObj->setActive(false);
        engineObj->setPosition(Vec3(-10, 0, 0));
        loco = engineObj->addComponent<Locomotive>();
        source = engineObj->addComponent<eng::SoundSource>();
        anim = engineObj->addComponent<eng::AnimationController>();
        anim->setController(controller(kMachine));
        loco->_enter = enter;
        loco->_exit = exit;
        loco->_hotspotStop = station;
        // At speed 5 a step of 0.02 seconds covers 0.1 units, much less than this reach, so the
        // train cannot jump over the station between two frames.
        loco->dist = 0.5f;
        loco->speed = 5;
        loco->animators = {anim};
        loco->soundInStation = clip("toot");
        loco->audioSource = source;
        SceneObject* ahead = engineObj;
        for (int i = 0; i < 2; ++i) {
            SceneObject* w = scene->createObject("Wagon" + std::to_string(i));
            // The wagons stand at x -12.2 and -14.4, each 2.2 behind the one ahead. The second is
            // also shifted by 0.1 in z, so a wagon that kept only its distance and not its full
            // offset would be caught.
            w->setPosition(Vec3(-12.2f - 2.2f * float(i), 0, 0.1f * float(i)));
            wagons.push_back(w->addComponent<Wagon>());
            wagons.back()->follow = ahead;
            ahead = w;
        }
        engineObj->setActive(true);
        // One frame lets the components start, so tests begin with a train that is ready for a
        // tap.
        step();
    }
    SceneObject* point(const char* name, float x) {
        SceneObject* o = scene->createObject(name);
        o->setPosition(Vec3(x, 0, 0));
        return o;
    }
    float x() const { return loco->object().position().x; }
    // Runs until the train halts, at most `seconds`.
    void runUntilHalted(double seconds = 10) {
        // Returns at once if the train is not running, so it has to be tapped first. A timeout is
        // silent; callers check _isOn or the position.
        stepWhile(seconds, [&] { return loco->_isOn; });
    }

    SceneObject *enter = nullptr, *station = nullptr, *exit = nullptr;
    Locomotive* loco = nullptr;
    eng::SoundSource* source = nullptr;
    eng::AnimationController* anim = nullptr;
    std::vector<Wagon*> wagons;
};

TEST_F(Train, ItHaltsAtTheStationOncePerLapAndItsWagonsKeepTheirOffsetThroughTheJumpBack) {
    // The fixture never gives the source a clip, so finding one here shows that the locomotive
    // passed its station sound on.
    EXPECT_EQ(source->clip(), loco->soundInStation);
    EXPECT_FALSE(source->loop());
    loco->OnTouch();
    step();
    EXPECT_EQ(anim->currentState().name, "Move");
    runUntilHalted();
    ASSERT_FALSE(loco->_isOn);
    EXPECT_TRUE(loco->alreadyStop);
    EXPECT_NEAR(x(), 0, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The animation needs a frame to show the state that the halt asked for.
    step();
    EXPECT_EQ(anim->currentState().name, "Stop");
    const float halted = x();
    step(20);
    EXPECT_EQ(x(), halted);

    // The next tap leaves the station, which is not a halt again in this lap.
    loco->OnTouch();
    bool jumped = false;
    float last = x();
    // About 10 units remain, or 100 steps; the limit of 400 only ends the loop if the jump never
    // comes.
    for (int i = 0; i < 400 && !jumped; ++i) {
        step();
        EXPECT_TRUE(loco->_isOn);
        // The train only moves towards +x, so a smaller x can only be the jump back to the start.
        jumped = x() < last;
        last = x();
        for (size_t w = 0; w < wagons.size(); ++w) {
            const Vec3 ahead = wagons[w]->follow->position(), here = wagons[w]->object().position();
            // The starting offsets must hold in every frame, including that of the jump, so the
            // wagons have to take their places after the engine within the same frame. For the
            // second wagon the z offset is 0 - 0.1 = -0.1.
            EXPECT_LT(glm::distance(ahead - here, Vec3(2.2f, 0, w == 0 ? 0 : -0.1f)), 1e-3f);
        }
    }
    ASSERT_TRUE(jumped);
    EXPECT_NEAR(x(), -10, 0.2f); // back at the start, one step on
    EXPECT_FALSE(loco->alreadyStop);
    // No tap is needed: the train kept running through the jump, and the cleared flag lets the
    // station stop it again.
    runUntilHalted();
    EXPECT_NEAR(x(), 0, 0.5f); // the second lap halts again
}

TEST_F(Train, ATrainTappedToAHaltBeforeTheStationStillHaltsThereInTheSameLap) {
    loco->OnTouch();
    // Five units at speed 5 take about a second, so this ends on the position and not on the time
    // limit.
    stepWhile(5, [&] { return x() < -5; });
    loco->OnTouch();
    EXPECT_FALSE(loco->_isOn);
    step();
    EXPECT_EQ(anim->currentState().name, "Stop");
    const float stopped = x();
    step(10);
    EXPECT_EQ(x(), stopped);
    EXPECT_FALSE(source->isPlaying()); // a tap plays no sound
    // The halt by hand did not use up the lap's station stop, so setting off again must still end
    // at the station.
    loco->OnTouch();
    runUntilHalted();
    EXPECT_NEAR(x(), 0, 0.5f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(Train, WithTheEndAndTheStationBothInReachOnlyTheJumpBackHappens) {
    // With the end at 10 and the engine at 9.9, both points are within the reach of 0.5 in the
    // same frame. The end must win: the train stays on and the lap's halt remains unused.
    station->setPosition(Vec3(9.8f, 0, 0));
    loco->object().setPosition(Vec3(9.9f, 0, 0));
    loco->OnTouch();
    step();
    EXPECT_TRUE(loco->_isOn);
    EXPECT_FALSE(loco->alreadyStop);
    EXPECT_NEAR(x(), -10, 0.2f);
}

// Two landings 12 units apart across x, the boat moored at the first with a seat group of two.
class Ferry : public HerdingTest {
protected:
    Ferry() {
        meadow();
        landingA = scene->createObject("LandingA");
        landingA->setPosition(Vec3(-6, 0, 0));
        landingB = scene->createObject("LandingB");
        landingB->setPosition(Vec3(6, 0, 0));
        hull = scene->createObject("Boat");
        // Inactive for the same reason as the train's engine: the boat starts only when landings,
        // seats and sounds are set.
        hull->setActive(false);
        hull->setPosition(Vec3(-6, 0, 0));
        hull->addComponent<eng::PhysicsBody>()->setKinematic(true);
        source = hull->addComponent<eng::SoundSource>();
        anim = hull->addComponent<eng::AnimationController>();
        anim->setController(controller(kMachine));
        responder = hull->addComponent<PlayAnimationTouch>();
        responder->isRealyTriggerByClick = false; // the boat takes the taps
        seats = hull->addComponent<Vehicule>();
        seats->soundSheepShouldPlayOnEnter = clip("board");
        SceneObject* zone = scene->createObject("Zone", hull);
        auto* box = zone->addComponent<eng::BoxCollider>();
        box->setTrigger(true);
        // The zone is a child of the hull, so the boarding area, 3 units long in x, travels with
        // the boat.
        box->setSize(Vec3(3, 1, 2));
        Vehicule::HotSpots h;
        h.trigger = {box};
        for (int i = 0; i < 2; ++i) {
            SceneObject* s = scene->createObject("Seat" + std::to_string(i), hull);
            // The seats lie at x -0.5 and 0.5 on the hull and are children of it, so their world
            // positions follow the crossing.
            s->setLocalPosition(Vec3(float(i) - 0.5f, 0.4f, 0));
            h.hotspotSheepPosition.emplace_back(s);
        }
        // The x part is what the tests watch: its sign tells towards which bank riders are thrown.
        h.outputForce = Vec3(3, 2, 0);
        seats->hotspots = {h};
        seats->setEnabled(false); // the boat enables it
        boat = hull->addComponent<Boat>();
        boat->destination_A = landingA;
        boat->destination_B = landingB;
        boat->vehicule = seats;
        boat->speed = 4;
        boat->soundInStation = clip("bell");
        boat->audioSource = source;
        hull->setActive(true);
        step();
    }
    // Reads the group held by the vehicle, which is the one the boat changes, and not the values
    // set up above.
    float forceX() const { return seats->hotspots[0].outputForce.x; }
    float x() const { return hull->position().x; }
    // Needs a boat that is already under way, otherwise it returns at once. A full crossing of 12
    // units at speed 4 takes about 3 seconds, so 10 are ample.
    void sailUntilMoored() {
        stepWhile(10, [&] { return boat->isOn; });
    }

    SceneObject *landingA = nullptr, *landingB = nullptr, *hull = nullptr;
    eng::SoundSource* source = nullptr;
    eng::AnimationController* anim = nullptr;
    PlayAnimationTouch* responder = nullptr;
    Vehicule* seats = nullptr;
    Boat* boat = nullptr;
};

TEST_F(Ferry, StartingAtItsFirstLandingItArrivesThereOnTheFirstTapAndLeavesOnTheSecond) {
    EXPECT_TRUE(seats->enabled());
    EXPECT_EQ(boat->target.get(), landingA);
    // The boat's first target is the landing it already lies at, so this tap makes it arrive
    // there, ring and turn its target to B without sailing.
    boat->OnTouch();
    step();
    EXPECT_FALSE(boat->isOn);
    EXPECT_EQ(boat->target.get(), landingB);
    EXPECT_EQ(x(), -6); // no movement in the frame it moors
    EXPECT_TRUE(responder->IsOpen());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(forceX(), -3);

    boat->OnTouch();
    // Thirty steps are 0.6 seconds, or 2.4 units at speed 4, which puts the boat at -3.6.
    step(30);
    EXPECT_NEAR(x(), -6 + 4 * 0.6f, 1e-3f);
    sailUntilMoored();
    // The boat moors once it is near enough, so it may stop short of the landing itself.
    EXPECT_NEAR(x(), 6, 1);
    EXPECT_EQ(forceX(), 3); // two landings: as the level set it
    // Each arrival toggles the responder: open after A, closed again after B.
    EXPECT_FALSE(responder->IsOpen());
    EXPECT_EQ(boat->target.get(), landingA);
}

TEST_F(Ferry, ATapMidCrossingStopsItWhereItIsAndTheNextGoesOnToTheSameLanding) {
    boat->OnTouch();
    step();
    boat->OnTouch();
    // Sixty steps cover 4.8 units, so the boat is stopped near x -1.2, far from both landings.
    step(60);
    boat->OnTouch();
    const float stopped = x();
    step(30);
    EXPECT_EQ(x(), stopped);
    EXPECT_EQ(boat->target.get(), landingB);
    // Stopping on the water is not an arrival, so neither the target nor the direction of the
    // throw changes.
    EXPECT_EQ(forceX(), -3);
    boat->OnTouch();
    sailUntilMoored();
    EXPECT_NEAR(x(), 6, 1);
}

TEST_F(Ferry, ASheepSeatedAtOneLandingCrossesWithTheBoatAndIsThrownOffTowardsTheOtherBank) {
    boat->OnTouch();
    step(); // moored at A, the throw now points back to A's bank (-x)
    // The boarding zone reaches from x -7.5 to -4.5, so at -8 the sheep's ball of radius 0.35 does
    // not touch it. Boarding begins only with the explicit trigger call below.
    Sheep* s = sheep("Passenger", Vec3(-8, 0, 0));
    step();
    seats->onTriggerEnter(*s->object().getComponent<eng::Collider>());
    // Gives the sheep time to reach its seat; the crossing is pointless without a rider, so the
    // test stops if it is not aboard.
    runFor(1.1, kStep);
    ASSERT_TRUE(s->inVehicule);
    boat->OnTouch();
    sailUntilMoored();
    // Read after mooring, in world space. The sheep must be exactly on the seat, and a seat beyond
    // x 4 shows that the boat really crossed.
    const Vec3 seat = seats->hotspots[0].hotspotSheepPosition[0]->position();
    EXPECT_LT(glm::distance(s->object().position(), seat), 1e-4f);
    EXPECT_GT(seat.x, 4);
    // Tapping a seated sheep throws it off. Mooring at B has turned the force back to +3 in x, and
    // the velocity is checked before any step can alter it.
    s->OnTouch();
    EXPECT_GT(s->object().getComponent<eng::PhysicsBody>()->velocity().x, 0); // onto B's bank
    EXPECT_LT(s->object().forward().x, 0);                                    // facing back over the water
}

} // namespace
