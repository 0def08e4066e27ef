// The demo walker: steady speed along its points whatever the frame length, facing where it goes.

#include "game/camera/WaypointWalker.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

struct WaypointWalkerTest : test::EngineTest {
    Scene* scene = nullptr;
    SceneObject* walker = nullptr;
    WaypointWalker* walk = nullptr;

    // A walker at the origin with the points (2, 0, 0), (2, 0, 2), (0, 0, 2), at 1 unit/s.
    void build(bool loop) {
        scene = &engine.newScene("path");
        walker = scene->createObject("Walker");
        walk = walker->addComponent<WaypointWalker>();
        walk->speed = 1;
        walk->loop = loop;
        for (Vec3 p : {Vec3(2, 0, 0), Vec3(2, 0, 2), Vec3(0, 0, 2)}) {
            SceneObject* o = scene->createObject("P");
            o->setPosition(p);
            walk->points.emplace_back(o);
        }
    }
};

} // namespace

TEST_F(WaypointWalkerTest, CoversItsSpeedTimesTheGameTimeAlongThePointsWhateverTheFrameLength) {
    for (float dt : {1.0f / 60, 0.5f, 2.5f}) {
        build(true);
        runFor(5, dt);
        EXPECT_TRUE(sameVector(walker->position(), {1, 0, 2}) ||
                    glm::distance(walker->position(), {1, 0, 2}) < 1e-4f)
            << "frames of " << dt;
        EXPECT_NEAR(walker->forward().x, -1, 1e-5f) << "facing the last point";
        EXPECT_EQ(walk->next, 2);
    }
}

TEST_F(WaypointWalkerTest, LoopsBackToTheFirstPointOrStopsAtTheLast) {
    build(true);
    // Three legs of 2, then 2.83 back to the first point, and on towards the second.
    runFor(9, 0.25f);
    EXPECT_LT(glm::distance(walker->position(), {2, 0, 9 - (6 + 2 * std::sqrt(2.0f))}), 1e-4f);
    EXPECT_EQ(walk->laps, 1);
    build(false);
    runFor(20, 0.25f);
    EXPECT_EQ(walker->position(), Vec3(0, 0, 2));
}
