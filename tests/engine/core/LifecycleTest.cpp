// The order of behaviour moments, activity, destruction and handles.

#include "engine/core/Registry.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Checks the order in which an engine calls behaviour moments, along with fixed physics steps,
// deferred destruction, handles and scene loads. Recorder components append "id:moment" strings to
// this shared list, and tests compare it with the expected sequence after changing the scene or
// advancing frames. The fixture empties the list for each test, and several tests empty it again
// after their setup so that the comparison covers just the part under study.
std::vector<std::string> trace;

// Overrides all three step moments, so it is scheduled for physics, frame and late steps alike.
// Its entries show both which moments ran and how those of several objects interleave.
class Recorder : public Behaviour {
public:
    std::string id = "r";
    void onCreate() override { trace.push_back(id + ":create"); }
    void onEnable() override { trace.push_back(id + ":enable"); }
    void onStart() override { trace.push_back(id + ":start"); }
    void onPhysicsStep() override { trace.push_back(id + ":physics"); }
    void onFrame() override { trace.push_back(id + ":frame"); }
    void onLateFrame() override { trace.push_back(id + ":late"); }
    void onDisable() override { trace.push_back(id + ":disable"); }
    void onDestroy() override { trace.push_back(id + ":destroy"); }
};

// Only a frame step: must not be scheduled for late or physics steps.
class FrameOnly : public Behaviour {
public:
    int frames = 0;
    void onFrame() override { ++frames; }
};

// Overrides nothing, so it must not appear in any step's schedule.
class Quiet : public Behaviour {};

struct LifecycleTest : test::EngineTest {
    // The scene member is initialised before this body runs, so anything traced while the scene is
    // made is dropped as well.
    LifecycleTest() { trace.clear(); }
    Scene& scene = engine.newScene("lifecycle");
    // The id is set after addComponent returns. On an active object, create and enable have run by
    // then and are traced under the default "r"; later moments use the given id.
    Recorder* add(SceneObject* o, const std::string& id) {
        auto* r = o->addComponent<Recorder>();
        r->id = id;
        return r;
    }
};

} // namespace

TEST_F(LifecycleTest, CreatedEnabledAndStartedComeBeforeTheFirstFrameStepInThatOrder) {
    SceneObject* o = scene.createObject("A");
    // Added to an active object in a running scene: created and enabled at once.
    auto* r = o->addComponent<Recorder>();
    EXPECT_EQ(trace, (std::vector<std::string>{"r:create", "r:enable"}));
    trace.clear();
    r->id = "r";
    // A frame of 0.02 is exactly one fixed step, so the physics moment appears once, between start
    // and frame.
    engine.frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"r:start", "r:physics", "r:frame", "r:late"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheFixedStepWhateverTheFrameTime) {
    struct Case {
        float dt;
        std::vector<int> stepsPerFrame;
    };
    // The step is 0.02 and the remainder carries over. With 0.05 the first frame runs 2 steps and
    // leaves 0.01; the second has 0.06, runs 3 and leaves nothing, which gives 2, 3, 2, 3. With
    // 0.005 every fourth frame completes a step.
    const Case cases[] = {
        {0.005f, {0, 0, 0, 1, 0, 0, 0, 1}},
        {0.02f, {1, 1, 1, 1}},
        {0.05f, {2, 3, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts with no time left over from the previous one, which
        // would shift the pattern.
        Engine e;
        e.newScene();
        std::vector<int> got;
        for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            e.frame(c.dt);
            got.push_back(e.physicsStepsLastFrame());
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "frame time " << c.dt;
    }
}

TEST_F(LifecycleTest, AStalledFrameRunsABoundedNumberOfPhysicsSteps) {
    // Five seconds would need 250 steps of 0.02, so the per-frame cap decides the count.
    engine.frame(5.0f);
    EXPECT_EQ(engine.physicsStepsLastFrame(), Engine::kMaxPhysicsStepsPerFrame);
    engine.frame(0.02f);
    EXPECT_LE(engine.physicsStepsLastFrame(), 2); // the backlog was dropped, not carried over
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheChildrenAndKeepsTheirOwnFlags) {
    SceneObject* parent = scene.createObject("P");
    SceneObject* child = scene.createObject("C", parent);
    add(parent, "p");
    Recorder* c = add(child, "c");
    frames(1);
    trace.clear();

    // The disable moments run inside setActive, parent before child, so the trace is complete
    // without a frame.
    parent->setActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"p:disable", "c:disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Being inactive through a parent leaves the behaviour's own flag alone; that flag decides
    // whether it is enabled again when the parent returns.
    EXPECT_TRUE(c->enabled());
    trace.clear();
    // Two frames of 1/60 add up to 0.033, so a physics step is due here and must still skip the
    // inactive behaviours.
    frames(1);
    EXPECT_TRUE(trace.empty()) << "inactive behaviours take no steps";

    parent->setActive(true);
    // Reactivation repeats enable but not create, which happens once in a behaviour's life.
    EXPECT_EQ(trace, (std::vector<std::string>{"p:enable", "c:enable"}));
}

TEST_F(LifecycleTest, ABehaviourOnAnInactiveObjectIsCreatedOnlyWhenTheObjectFirstBecomesActive) {
    SceneObject* o = scene.createObject("A");
    o->setActive(false);
    // Nothing is created yet on an inactive object, so the id is in place before the first moment
    // is traced.
    Recorder* r = add(o, "r");
    r->setEnabled(false);
    EXPECT_TRUE(trace.empty());
    o->setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"r:create"})) << "created, but its own flag keeps it disabled";
    trace.clear();
    r->setEnabled(true);
    // One frame of 1/60 is shorter than the 0.02 step, so the expected trace has no physics entry.
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"r:enable", "r:start", "r:frame", "r:late"}));
}

TEST_F(LifecycleTest, OnlyBehavioursThatDefineAMomentAreScheduledForIt) {
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = scene.createObject("o" + std::to_string(i));
        o->addComponent<FrameOnly>();
        o->addComponent<Quiet>();
    }
    // There are 100 components but 50 define a frame step. The counts are read before any frame
    // runs, so scheduling must already be settled when a component is added.
    EXPECT_EQ(scene.scheduledCount(kFrameStep), 50u);
    EXPECT_EQ(scene.scheduledCount(kLateStep), 0u);
    EXPECT_EQ(scene.scheduledCount(kPhysicsStep), 0u);
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndThenHandlesReadEmpty) {
    SceneObject* o = scene.createObject("Doomed");
    SceneObject* child = scene.createObject("Child", o);
    add(o, "o");
    Recorder* c = add(child, "c");
    Ref<SceneObject> handle(o);
    Ref<Recorder> childBehaviour(c);
    frames(1);
    trace.clear();

    // Destruction is a request: the object and its child still take every step of the next frame.
    // At its end all disable moments run before the first destroy moment, parent first in both
    // rounds.
    o->destroy();
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    EXPECT_TRUE(trace.empty());
    frames(1);
    EXPECT_FALSE(handle);
    // The child's behaviour was never destroyed directly, yet its handle empties too, because
    // destruction takes the whole subtree.
    EXPECT_FALSE(childBehaviour);
    EXPECT_EQ(scene.find("Doomed"), nullptr);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"o:physics", "c:physics", "o:frame", "c:frame", "o:late", "c:late",
                                        "o:disable", "c:disable", "o:destroy", "c:destroy"}));
}

TEST_F(LifecycleTest, ABehaviourCanDestroyItselfAndItsObjectStays) {
    SceneObject* o = scene.createObject("A");
    Recorder* r = add(o, "r");
    frames(1);
    // Removing a component is also carried out by the end of the next frame, hence the frame
    // before the checks.
    r->destroy();
    frames(1);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_NE(scene.find("A"), nullptr);
}

TEST_F(LifecycleTest, ABehaviourAddedDuringAFrameStepStartsBeforeItsFirstFrameStep) {
    struct Spawner : Behaviour {
        bool done = false;
        void onFrame() override {
            // Without this guard another Recorder would be added on every frame and the second
            // trace would hold extra entries.
            if (done) return;
            done = true;
            auto* r = object().addComponent<Recorder>();
            r->id = "late";
        }
    };
    SceneObject* o = scene.createObject("A");
    o->addComponent<Spawner>();
    engine.frame(0.01f); // no physics step this frame
    // Create and enable run inside addComponent, before the id changes, so they read "r". The late
    // step of this same frame passes over the newcomer because it has not started.
    EXPECT_EQ(trace, (std::vector<std::string>{"r:create", "r:enable"}))
        << "no step of any kind before it has started";
    trace.clear();
    // The second 0.01 completes a fixed step, so start has to come before physics as well as
    // before the frame step.
    engine.frame(0.01f);
    EXPECT_EQ(trace, (std::vector<std::string>{"late:start", "late:physics", "late:frame", "late:late"}));
}

TEST_F(LifecycleTest, LoadingASceneByNameReplacesTheWholeSceneAtTheEndOfTheFrame) {
    SceneObject* o = scene.createObject("Old");
    add(o, "old");
    frames(1);
    trace.clear();
    engine.loadScene("demo");
    // The load is only queued; the old scene stays current until the frame ends.
    EXPECT_EQ(engine.scene()->name(), "lifecycle");
    frames(1);
    // The fixture's scene reference belongs to the replaced scene, so from here on the checks go
    // through engine.scene().
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(engine.scene()->name(), "demo");
    EXPECT_NE(engine.scene()->find("Turntable/Lamp"), nullptr);
    EXPECT_EQ(trace.back(), "old:destroy");
    EXPECT_TRUE(logged("Probe created"));
}

TEST_F(LifecycleTest, LoadingAMissingSceneLogsAnErrorAndKeepsTheCurrentOne) {
    engine.loadScene("no_such_level");
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "lifecycle");
    // One failed load must give exactly one error, and the message must contain the requested
    // name.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("no_such_level"), std::string::npos);
}

TEST_F(LifecycleTest, GameTimeKeepsRunningAcrossSceneLoadsAndSceneTimeRestarts) {
    runFor(1.0);
    engine.loadScene("demo");
    frames(1);
    double t = engine.time().gameTime;
    // The load takes effect at the end of a 1/60 frame, and that frame still counts towards game
    // time.
    EXPECT_NEAR(t, 1.0 + 1.0 / 60, 1e-6);
    frames(30);
    // Thirty frames of 1/60 make 0.5, so neither the second before the load nor the loading frame
    // counts for the new scene.
    EXPECT_NEAR(engine.time().sinceSceneLoad(), 0.5, 1e-6);
}
