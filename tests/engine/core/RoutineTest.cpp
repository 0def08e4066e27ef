// Delayed routines: waits, ownership and when they stop.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// The routines leave their traces in marks (scene time at each resume) and steps (frames seen),
// which the tests read from outside.
struct Owner : Behaviour {
    std::vector<double> marks;
    int steps = 0;

    // The list is taken by value so that the coroutine keeps its own copy. A reference to the
    // caller's temporary {1, 1, 2} would dangle after the first wait.
    Routine waits(std::vector<double> delays) {
        for (double d : delays) {
            co_await wait::seconds(d);
            marks.push_back(time().sinceSceneLoad());
        }
    }
    // Never ends by itself, so once steps stands still the routine must have been stopped from
    // outside.
    Routine counter() {
        while (true) {
            co_await wait::nextFrame();
            ++steps;
        }
    }
    Routine child(int* done) {
        co_await wait::seconds(0.5);
        *done = 1;
    }
    // Reads *done after the child has ended: 1 + 1 = 2. Going on before the child was through
    // would give 0 + 1 = 1.
    Routine parent(int* done, int* after) {
        co_await child(done);
        *after = *done + 1;
    }
};

struct RoutineTest : test::EngineTest {
    Scene& scene = engine.newScene("routines");
    SceneObject* obj = scene.createObject("A");
    Owner* owner = obj->addComponent<Owner>();
};

} // namespace

// Each delay counts from the resume before it, so the marks are the running sums 1, 1 + 1 and 1 +
// 1 + 2. Five seconds leave room for the total of four.
TEST_F(RoutineTest, WaitsAddUpFromEachActivation) {
    owner->startRoutine(owner->waits({1, 1, 2}));
    runFor(5);
    ASSERT_EQ(owner->marks.size(), 3u);
    EXPECT_NEAR(owner->marks[0], 1.0, 1e-6);
    EXPECT_NEAR(owner->marks[1], 2.0, 1e-6);
    EXPECT_NEAR(owner->marks[2], 4.0, 1e-6);
}

TEST_F(RoutineTest, AZeroWaitStillYieldsToTheNextFrame) {
    owner->startRoutine(owner->waits({0}));
    EXPECT_TRUE(owner->marks.empty());
    frames(1);
    EXPECT_EQ(owner->marks.size(), 1u);
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutinesRunning) {
    owner->startRoutine(owner->counter());
    frames(3);
    owner->setEnabled(false);
    frames(3);
    EXPECT_EQ(owner->steps, 6);
}

// The three steps from before the switch are all there will be; activating the object again does
// not bring the routine back, unlike disabling the behaviour, which never stops it.
TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesForGood) {
    owner->startRoutine(owner->counter());
    frames(3);
    obj->setActive(false);
    frames(2);
    obj->setActive(true);
    frames(2);
    EXPECT_EQ(owner->steps, 3);
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutines) {
    owner->startRoutine(owner->counter());
    frames(2);
    obj->destroy();
    frames(3);
    // Asks the scene and not owner, whose object has been destroyed by now.
    EXPECT_EQ(scene.routines().waitingCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineResumesTheParentWhenTheChildEnds) {
    int done = 0, after = 0;
    owner->startRoutine(owner->parent(&done, &after));
    // 0.45 s is just short of the child's 0.5 s wait, and the 0.1 s that follow take it past.
    runFor(0.45);
    EXPECT_EQ(done, 0);
    runFor(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(after, 2);
}

TEST_F(RoutineTest, PhysicsStepWaitsResumeBeforeTheNextSimulation) {
    int resumed = 0;
    // The pointer is a parameter because parameters are copied into the coroutine, while captures
    // would stay in the lambda object.
    auto routine = [](int* count) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await wait::physicsStep();
            ++*count;
        }
    };
    owner->startRoutine(routine(&resumed));
    frames(1, 0.05f); // two or three fixed steps
    EXPECT_EQ(resumed, 2);
    frames(1, 0.05f);
    // The loop ends after three waits, so further physics steps in this frame cannot raise the
    // count.
    EXPECT_EQ(resumed, 3);
}

TEST_F(RoutineTest, UntilWaitsForItsCondition) {
    bool flag = false;
    int resumed = 0;
    auto routine = [](bool* f, int* r) -> Routine {
        co_await wait::until([f] { return *f; });
        ++*r;
    };
    owner->startRoutine(routine(&flag, &resumed));
    frames(5);
    EXPECT_EQ(resumed, 0);
    flag = true;
    frames(1);
    EXPECT_EQ(resumed, 1);
}
