// The steered shepherd: taps on the floor, the walk and the whistle, the destination marker, the
// trails by ground, and handing over.

#include "game/leader/MoveCharacterOnClick.h"
#include "engine/core/Engine.h"
#include "game/HerdingFixture.h"
#include "game/input/DisplayTransition.h"

using namespace herdtest;

namespace {

// Builds one shepherd with an animated body, a whistle zone, five ground trails and a separate
// marker object, then steers it with queued pointer events or by setting it down on a kind of
// ground. A world point goes through the camera to a screen point, and the queued event takes
// effect when the engine steps, so the tests queue, step and then read the animator, agent, marker
// and emitters. The constructor gives each test a fresh scene with the shepherd standing at kHome.
// In this controller isClosing ends Display and Arrived, and one fired in Hidden is used up there.
const char* kMarkerController = R"({"kind": "animator",
    "parameters": [{"name": "isClosing", "type": "trigger"}],
    "layers": [{"name": "Base", "default": "Hidden",
                "states": [{"name": "Hidden", "loop": true}, {"name": "Display", "length": 0.35},
                           {"name": "Arrived", "length": 0.5}, {"name": "Close", "length": 0.2}],
                "transitions": [{"from": "Display", "to": "Close", "conditions": [{"param": "isClosing"}]},
                                {"from": "Arrived", "to": "Close", "conditions": [{"param": "isClosing"}]},
                                {"from": "Hidden", "to": "Hidden", "conditions": [{"param": "isClosing"}]},
                                {"from": "Close", "to": "Hidden", "exitTime": 1}]}]})";

// On grass, well away from the mud, water and snow, which all lie at positive z.
const Vec3 kHome(0, 0, -5);

class Shepherd : public HerdingTest {
protected:
    // Parts are built before MoveCharacterOnClick is added and wired to them, and no step runs
    // until all its fields are set, so its first frame already sees the complete character.
    Shepherd() {
        // Mud, water and snow beside one another along x, grass elsewhere.
        meadow({{6, 6, 4, 4, 6}, {-6, 6, 4, 4, 5}, {0, 12, 4, 4, 3}});
        cam = camera();

        // The marker is no child of the shepherd. It therefore stays where it was put while the
        // shepherd walks on.
        marker = scene->createObject("Marker");
        marker->addComponent<eng::AnimationController>()->setController(controller(kMarkerController));
        marker->addComponent<DisplayTransition>()->animationName = "Display";

        eng::SceneObject* o = scene->createObject("Shepherd");
        o->setTag("Player");
        o->setPosition(kHome);
        auto* agent = o->addComponent<eng::NavAgent>();
        // With an acceleration of 40 the agent reaches its speed of 4 in 0.1 s, so a walk lasts
        // little more than distance / 4: 6 units take about 1.6 s.
        agent->speed = 4;
        agent->acceleration = 40;
        eng::SceneObject* visuals = scene->createObject("Visuals", o);
        anim = visuals->addComponent<eng::AnimationController>();
        anim->setController(controller(kShepherdController));

        eng::SceneObject* wisthle = scene->createObject("Wisthle", o);
        // Off from the start, as for a standing shepherd; a test that finds it on knows that
        // walking switched it on.
        wisthle->setActive(false);
        auto* zone = wisthle->addComponent<eng::SphereCollider>();
        zone->setTrigger(true);
        zone->setRadius(1.5f);
        eng::SceneObject* spot = scene->createObject("Place0", wisthle);
        // One unit behind the shepherd and so inside the zone's radius of 1.5.
        spot->setLocalPosition(Vec3(0, 0, -1));
        w = wisthle->addComponent<Whistle>();
        w->hotSpots = {spot};

        eng::SceneObject* trails = scene->createObject("Trails", o);
        auto trail = [&](const char* name) {
            auto* e = scene->createObject(name, trails)->addComponent<eng::ParticleEmitter>();
            // All trails start silent, so one found emitting was switched on during the test.
            e->setEmitting(false);
            return e;
        };
        m = o->addComponent<MoveCharacterOnClick>();
        m->layersInclude = "Floor";
        m->pAnim = anim;
        m->objectLookingForDistance = marker;
        // Within this distance of the path's end the marker is told to play
        // animationToTriggerOnObject, here "Arrived".
        m->distanceActivation = 1;
        m->animationToTriggerOnObject = "Arrived";
        m->Whitle = w;
        m->fx_Smoke = trail("Dust");
        m->fx_Water = trail("Water");
        m->fx_Water_splatch = trail("Splash");
        m->fx_Mud = trail("Mud");
        m->fx_Snow = trail("Snow");
        m->clipWhenEnterOnWater = clip("splash");
        eng::SceneObject* waterLine = scene->createObject("WaterLine", visuals);
        waterLine->setActive(false);
        m->waterLine = waterLine;
        step(3); // the first-frame walk from (0, 0, 0) is over
    }

    // Drops the depth and keeps the pixel position. The result holds only as long as the camera
    // stays where it is.
    eng::Vec2 screen(const Vec3& world) {
        const Vec3 p = cam->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Only queues the event; nothing reacts until the next step or frame.
    void press(const Vec3& world) { engine.input().queuePointer(eng::PointerEvent::Press, screen(world)); }
    void release(const Vec3& world) {
        engine.input().queuePointer(eng::PointerEvent::Release, screen(world));
    }
    // Press, hold for a few steps, release.
    void tap(const Vec3& world, int held = 3) {
        // With the default of 3 the pointer is down for three steps, and a fourth lets the release
        // be handled, so the shepherd is already walking when this returns.
        press(world);
        step(held);
        release(world);
        step();
    }
    bool walking() { return anim->getBool("isWalking"); }
    bool whistleOn() { return w->object().activeSelf(); }
    eng::NavAgent& agent() { return *m->agent; }
    eng::SceneObject& self() { return m->object(); }
    // Reads the state by name at the current moment. States such as Close last only 0.2 s, so a
    // check has to follow its cause within a few steps.
    std::string markerState() {
        return marker->getComponent<eng::AnimationController>()->currentState().name;
    }
    bool trailOn(eng::Ref<eng::ParticleEmitter>& e) { return e->isEmitting(); }

    eng::Camera* cam = nullptr;
    eng::SceneObject* marker = nullptr;
    eng::AnimationController* anim = nullptr;
    Whistle* w = nullptr;
    MoveCharacterOnClick* m = nullptr;
};

// The jump from (0, 0, 0) to (3, 0, 2), about 3.6 units, is taken for movement in the first frame.
// The second frame finds no change of position and ends the walk, which also switches off the
// whistle and the agent.
TEST_F(Shepherd, InTheFirstFrameItCountsAsHavingWalkedFromTheOriginAndStandsFromTheNextOn) {
    // A second character, standing away from the origin, seen frame by frame from its start.
    eng::SceneObject* o = scene->createObject("Second");
    o->setPosition(Vec3(3, 0, 2));
    // The test adds the agent but doesn't hand it to the component, which has to find it by itself
    // for the check on second->agent below.
    o->addComponent<eng::NavAgent>();
    auto* a = scene->createObject("Visuals", o)->addComponent<eng::AnimationController>();
    a->setController(controller(kShepherdController));
    eng::SceneObject* wisthle = scene->createObject("Wisthle", o);
    wisthle->setActive(false);
    auto* second = o->addComponent<MoveCharacterOnClick>();
    second->pAnim = a;
    second->Whitle = wisthle->addComponent<Whistle>();

    step();
    EXPECT_TRUE(a->getBool("isWalking"));
    EXPECT_TRUE(wisthle->activeSelf());
    step();
    EXPECT_FALSE(a->getBool("isWalking"));
    EXPECT_FALSE(wisthle->activeSelf());
    EXPECT_FALSE(second->agent->enabled());
    // Twenty quiet steps show that standing is a lasting state and not one frame between two
    // walks.
    step(20);
    EXPECT_FALSE(a->getBool("isWalking")) << "it stands until the first tap on the floor";
    EXPECT_FALSE(wisthle->activeSelf());
}

// Follows one complete walk of 6 units: the state just after the tap, the moment the marker plays
// its arrival, and the state after the stop.
TEST_F(Shepherd, ATapOnTheFloorWalksItThereWithTheWhistleOnOnlyWhileItWalks) {
    ASSERT_FALSE(walking());
    ASSERT_FALSE(whistleOn());
    const Vec3 goal(6, 0, -5);
    tap(goal);
    EXPECT_TRUE(agent().enabled());
    EXPECT_NEAR(agent().destination().x, goal.x, 0.1f);
    EXPECT_TRUE(walking());
    EXPECT_EQ(anim->currentState().name, "Walk");
    EXPECT_TRUE(whistleOn());
    // Set again by the new walk and cleared once the arrival animation has been triggered, so that
    // it plays once per walk.
    EXPECT_TRUE(m->isnotTriggerYet);
    EXPECT_GT(anim->getFloat("direction"), 0) << "walking towards +x";
    EXPECT_GT(anim->getFloat("speed"), 0);

    bool arrivedPlayed = false;
    const double from = engine.time().gameTime;
    // The condition runs after each step, which makes it the place to catch the passing "Arrived"
    // state. It ends the loop when isWalking drops.
    const double stopped = stepWhile(5, [&] {
        // Tested at the first sighting only. The shepherd must then be less than 1 unit from the
        // end, though it is still free to walk on.
        if (!arrivedPlayed && markerState() == "Arrived") {
            arrivedPlayed = true;
            EXPECT_LT(agent().remainingDistance(), m->distanceActivation);
        }
        return walking();
    });
    // About 1.6 s are needed for the distance, so 3 s leave room for the turn and for slowing
    // down.
    EXPECT_LT(stopped - from, 3);
    EXPECT_TRUE(arrivedPlayed);
    EXPECT_FALSE(m->isnotTriggerYet);
    EXPECT_LT(glm::distance(self().position(), goal), 0.1f);
    EXPECT_FALSE(whistleOn()) << "a character that has arrived stops collecting";
    EXPECT_FALSE(agent().enabled());
    // A forward x above 0.9 means at most about 26 degrees off the +x direction of the walk.
    EXPECT_GT(self().forward().x, 0.9f) << "it faced the end of its path";
}

// Pointer events arrive per frame but the tap is handled in a physics step. A press and release
// that both fall between two steps must be remembered until the next one, and then be used once.
TEST_F(Shepherd, AQuickTapBetweenTwoPhysicsStepsStillWalksItThereOnce) {
    const Vec3 goal(6, 0, -5);
    struct Case {
        const char* what;
        // Two frames of 0.004 s add up to 0.008 s, too little for a physics step to fall due.
        float frame;    // seconds per frame
        bool sameFrame; // press and release queued in one frame
    } cases[] = {
        {"press and release in one frame", 1.0f / 60, true},
        {"press and release in two frames that run no step", 0.004f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        self().setPosition(kHome);
        // The agent is switched off by hand so that finding it enabled later proves this case's
        // tap started a walk, not the case before.
        agent().setEnabled(false);
        step(3);
        // hitFloor serves as the probe: cleared here, it becomes true again only if a step handles
        // the press.
        m->hitFloor = false;
        press(goal);
        if (!c.sameFrame) engine.frame(c.frame);
        release(goal);
        engine.frame(c.frame);
        // The pointer is already up before the step that handles the tap, so looking at the held
        // state there would miss it.
        EXPECT_FALSE(engine.input().pointerHeld());
        step(); // the next physics step sees the tap
        EXPECT_TRUE(m->hitFloor);
        EXPECT_TRUE(agent().enabled());
        EXPECT_NEAR(agent().destination().x, goal.x, 0.1f);
        // Cleared a second time. If the remembered press were not used up, one of the next three
        // steps would set it again.
        m->hitFloor = false;
        step(3);
        EXPECT_FALSE(m->hitFloor) << "the tap counts at one step only";
    }
}

TEST_F(Shepherd, ATapWhoseRayFirstMeetsASheepOrAPropChangesNothing) {
    eng::SceneObject* prop = scene->createObject("Prop");
    // The box is 2 units wide and centred at height 1, so it stands on the floor from y = 0 to 2
    // and covers the point tapped below.
    prop->setPosition(Vec3(6, 1, -5));
    prop->addComponent<eng::BoxCollider>()->setSize(Vec3(2, 2, 2));
    tap(Vec3(6, 0, -5));
    EXPECT_FALSE(agent().enabled());
    EXPECT_FALSE(m->hitFloor);
    EXPECT_FALSE(walking());
    EXPECT_LT(glm::distance(self().position(), kHome), 0.01f);
}

// Placing the marker is the work of the release, while the press sets the path and closes an older
// marker. hitFloor links the two: a press on the floor sets it, and the release that shows the
// marker clears it.
TEST_F(Shepherd, TheMarkerShowsAtThePathsEndOnlyForAReleaseAtLeastOneUnitFromIt) {
    // About 8.2 units from home, so the few steps of the tap leave far more than one unit to go.
    const Vec3 far(kHome.x + 8, 0, kHome.z + 2);
    tap(far, 2);
    EXPECT_FALSE(m->hitFloor);
    EXPECT_EQ(markerState(), "Display");
    EXPECT_LT(glm::distance(marker->position(), far), 0.1f);
    EXPECT_EQ(marker->position(), m->lastDestination);
    // The walk has to end first, because the next press is placed relative to where the shepherd
    // then stands.
    stepWhile(5, [&] { return walking(); });

    // The next press closes it; a release within a unit of the path's end shows nothing and keeps
    // hitFloor ...
    const Vec3 close = self().position() + Vec3(0.5f, 0, 0);
    // Half a unit away. The path's end is then still within one unit at the release, which is too
    // near for the marker.
    press(close);
    step();
    EXPECT_EQ(markerState(), "Close");
    step(2);
    release(close);
    step();
    EXPECT_TRUE(m->hitFloor);
    EXPECT_NE(markerState(), "Display");
    EXPECT_LT(glm::distance(marker->position(), far), 0.1f) << "it stayed where it was";

    // ... so a later release places it at the then current end, even after a press that met no floor.
    const Vec3 back(kHome.x - 4, 0, kHome.z);
    // Gives the path a new end without a tap. The marker is still at the old place, so its later
    // move can only come from the release.
    m->MoveToPosition(back);
    eng::SceneObject* prop = scene->createObject("Prop");
    prop->setPosition(Vec3(-10, 1, 10));
    prop->addComponent<eng::BoxCollider>()->setSize(Vec3(2, 2, 2));
    step(2);
    // This press meets the prop and sets no path. hitFloor is still true from the near release, so
    // letting go shows the marker at the end of the path already being walked.
    tap(prop->position(), 2);
    EXPECT_FALSE(m->hitFloor);
    EXPECT_EQ(markerState(), "Display");
    EXPECT_LT(glm::distance(marker->position(), back), 0.1f);
}

// Each frame in mud moves the end of the mud trail to mudFxTimeOn seconds ahead. On grass nothing
// renews it, so the trail ends 3 s after the last muddy frame.
TEST_F(Shepherd, MudTrailsLastMudFxTimeOnAfterTheLastFrameInMudThenTheDustReturns) {
    m->mudFxTimeOn = 3;
    self().setPosition(Vec3(6, 0, 6));
    step(10);
    EXPECT_TRUE(trailOn(m->fx_Mud));
    EXPECT_FALSE(trailOn(m->fx_Smoke));
    EXPECT_TRUE(logged("Display Mud FX"));
    EXPECT_TRUE(logged("Enable Mood FX")) << "each frame in mud restarts the timer";

    self().setPosition(Vec3(1, 0, 0)); // grass
    step();
    // Taken after the first step on grass, so it can be a step away from the last frame in mud;
    // the tolerance of two steps allows for that.
    const double left = engine.time().gameTime;
    EXPECT_TRUE(trailOn(m->fx_Mud)) << "the mud trail runs on over grass";
    const double back = stepWhile(5, [&] { return trailOn(m->fx_Mud); });
    EXPECT_NEAR(back - left, 3, 2 * kStep);
    EXPECT_TRUE(trailOn(m->fx_Smoke));
    EXPECT_TRUE(logged("Disable Mood FX"));
    EXPECT_FALSE(walking()) << "it runs out while standing too";
}

// The effects depend on the change of ground from one place to the next, so the order of the rows
// matters and each starts with the trails the row before left behind.
TEST_F(Shepherd, EveryStepIntoWaterSplashesWithOneSoundAndSnowTakesTheDustsPlace) {
    const struct {
        Vec3 at;
        const char* line;
        bool water, dust, snow;
    } path[] = {
        {Vec3(-6, 0, 6), "Display Water FX", true, false, false},
        {Vec3(0, 0, 0), "Display smoke FX", false, true, false},
        {Vec3(-6, 0, 6), "Display Water FX", true, false, false},
        // Straight from water into snow the water trail runs on: only ordinary ground stops it.
        {Vec3(0, 0, 12), "<b>Display Snow FX</b>", true, false, true},
    };
    for (auto& p : path) {
        SCOPED_TRACE(p.line);
        // Emptied per row, so that the count at the end of the loop covers this visit alone.
        engine.log().clearCaptured();
        self().setPosition(p.at);
        step();
        EXPECT_EQ(trailOn(m->fx_Water), p.water);
        EXPECT_EQ(trailOn(m->fx_Water_splatch), p.water);
        EXPECT_EQ(trailOn(m->fx_Smoke), p.dust);
        EXPECT_EQ(trailOn(m->fx_Snow), p.snow);
        // Two more steps on the same ground must add no line: the message belongs to entering, not
        // to staying.
        step(2);
        EXPECT_EQ(engine.log().count(eng::LogLevel::Info, p.line), 1u);
    }
    // Two of the four rows enter water, which makes two sounds however many steps were spent
    // there.
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"splash", "splash"}));
    // Only the name is shared. The last row has snow on and dust off, so they are still two
    // emitters.
    EXPECT_EQ(m->fx_Snow->object().name(), "Dust") << "the snow trail goes by the dust trail's name";
}

// Unlike the water trail, which runs on into snow, the feet are under water only while in water.
TEST_F(Shepherd, ItsFeetGoUnderTheWaterLineOnlyWhileItStandsInWater) {
    // Water is left for grass, snow and mud in turn, so each other kind of ground has to take the
    // water line away.
    const struct {
        Vec3 at;
        bool wading;
    } path[] = {{Vec3(-6, 0, 6), true},  {Vec3(0, 0, 0), false}, {Vec3(-6, 0, 6), true},
                {Vec3(0, 0, 12), false}, {Vec3(-6, 0, 6), true}, {Vec3(6, 0, 6), false}};
    EXPECT_FALSE(m->waterLine->activeSelf()) << "dry on grass at the start";
    for (auto& p : path) {
        SCOPED_TRACE(testing::Message() << "at " << p.at.x << ", " << p.at.z);
        self().setPosition(p.at);
        step(2);
        EXPECT_EQ(m->waterLine->activeSelf(), p.wading);
    }
}

// Without ground below, the ground handling changes nothing, and that includes the check that ends
// the mud trail.
TEST_F(Shepherd, WithNoGroundInReachTheTrailsStayAndTheMudTrailDoesNotRunOut) {
    m->mudFxTimeOn = 1;
    self().setPosition(Vec3(6, 0, 6));
    step();
    self().setPosition(Vec3(6, 10, 6)); // 10 units above the mud
    step(100);
    EXPECT_TRUE(trailOn(m->fx_Mud));
    EXPECT_FALSE(logged("Disable Mood FX"));
    self().setPosition(Vec3(1, 0, 0));
    step();
    // One step is enough although the timer was set to 1 s: its time went by in the air, and only
    // the check had to wait for ground.
    EXPECT_FALSE(trailOn(m->fx_Mud)) << "back on the ground it runs out";
}

// Disabling the component is how a shepherd is handed over. The chain and the trails change within
// setEnabled itself, before a step runs; the sleeping animation and the sheep's state follow in
// the next step.
TEST_F(Shepherd, HandingOverLetsTheWholeChainGoAndTheCharacterSleeps) {
    Sheep* s = sheep("Dolly", Vec3(10, 0, -10));
    step();
    // Puts the sheep's own next move far into the future, so it stays where the test sets it down.
    s->nextMovement = 1e9;
    w->object().setActive(true); // as while walking
    // Half a unit behind the shepherd and inside the whistle's radius of 1.5, so the next step
    // makes it join.
    s->object().setPosition(kHome + Vec3(0, 0, -0.5f));
    step();
    ASSERT_TRUE(w->isInSheepPool(s));
    // Switched on by hand, so that an emitter found off below was stopped by the hand-over.
    for (auto* e : {m->fx_Smoke.get(), m->fx_Mud.get(), m->fx_Snow.get()})
        e->setEmitting(true);

    m->setEnabled(false);
    EXPECT_EQ(w->currentSheepAttach, 0);
    EXPECT_FALSE(w->SheepBySpot[0]);
    EXPECT_FALSE(s->targetToFollow);
    EXPECT_FALSE(trailOn(m->fx_Smoke));
    EXPECT_FALSE(trailOn(m->fx_Mud));
    EXPECT_TRUE(trailOn(m->fx_Snow)) << "the snow trail keeps its state";
    step();
    EXPECT_EQ(anim->currentState().name, "Sleeping");
    EXPECT_EQ(s->st(), Statut::Waiting);
}

} // namespace
