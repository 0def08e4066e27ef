// Rays straight down that remember the face they found (shadows): every answer is the one a full ray
// gives, whatever moved, came or went between them.
#include "PhysicsFixture.h"

#include <optional>

namespace physics_test {
namespace {

constexpr int kFloorLayer = 10;
constexpr uint32_t kFloorMask = 1u << kFloorLayer;

class GroundRayTest : public PhysicsTest {
protected:
    GroundRayTest() {
        engine.settings().setLayerName(kFloorLayer, "Floor");
        engine.settings().setLayerName(8, "Sheep");
        ground = floor();
        ground->setLayer(kFloorLayer);
        // A slope: a turned box whose top face rises towards -z, on the right half of the meadow.
        ramp = make("Ramp", Vec3(10, 0, 0));
        ramp->setLayer(kFloorLayer);
        ramp->setEulerAngles({15, 30, 0});
        box(ramp, Vec3(6, 1, 6));
        // A bridge over part of the floor, a sheep (not on the floor layer) walking under the rays.
        bridge = make("Bridge", Vec3(-8, 1.5f, 0));
        bridge->setLayer(kFloorLayer);
        box(bridge, Vec3(4, 0.2f, 2));
        sheep = ball("Sheep", Vec3(0, 0.5f, 0));
        sheep->setLayer(8);
        body(sheep, 1, false);
        steps(1);
    }

    // Walks a line of points, each answered with the memo carried along and by a full ray.
    void expectSameAsRays(const std::string& what, Vec3 from, Vec3 to, int points = 40) {
        for (int i = 0; i <= points; ++i) {
            const Vec3 at = from + (to - from) * (float(i) / float(points));
            sheep->setPosition(at - Vec3(0, 0.5f, 0)); // something moves between rays, as in a flock
            const std::optional<eng::RaycastHit> memoed = world().raycastDown(at, 5, kFloorMask, memo);
            const std::optional<eng::RaycastHit> ray = world().raycast(at, Vec3(0, -1, 0), 5, kFloorMask);
            const std::string where = what + " at " + std::to_string(at.x) + ", " + std::to_string(at.z);
            ASSERT_EQ(memoed.has_value(), ray.has_value()) << where;
            if (!ray) continue;
            EXPECT_EQ(memoed->collider, ray->collider) << where;
            EXPECT_EQ(memoed->object, ray->object) << where;
            EXPECT_NEAR(memoed->point.y, ray->point.y, 1e-4f) << where;
            EXPECT_NEAR(memoed->distance, ray->distance, 1e-4f) << where;
            EXPECT_NEAR(memoed->point.x, ray->point.x, 1e-5f) << where;
            EXPECT_NEAR(memoed->point.z, ray->point.z, 1e-5f) << where;
            EXPECT_LT(glm::distance(memoed->normal, ray->normal), 1e-5f) << where;
        }
    }

    eng::SceneObject* ground = nullptr;
    eng::SceneObject* ramp = nullptr;
    eng::SceneObject* bridge = nullptr;
    eng::SceneObject* sheep = nullptr;
    eng::PhysicsWorld::GroundMemo memo;
};

TEST_F(GroundRayTest, AnswersAsARayOverFlatGroundSlopesBridgesAndEdges) {
    expectSameAsRays("flat, onto the slope and off it", {-2, 2, 0}, {16, 2, 0});
    EXPECT_GT(world().groundRaysRemembered(), 30u); // most of the way needed no search
    expectSameAsRays("under and over the bridge", {-14, 1, 0.5f}, {-2, 2.5f, 0.5f});
    expectSameAsRays("off the floor's edge", {15, 2, 15}, {25, 2, 25});
    expectSameAsRays("too high above the floor", {2, 4, -3}, {2, 7, -3});
}

TEST_F(GroundRayTest, FloorsMovedAddedOrSwitchedOffBetweenRaysAreSeen) {
    expectSameAsRays("before", {-2, 2, 3}, {2, 2, 3}, 4);
    bridge->setPosition({0, 1, 3}); // moved by game code over the path
    expectSameAsRays("moved bridge", {-2, 2, 3}, {2, 2, 3}, 4);
    eng::SceneObject* crate = make("Crate", Vec3(-1, 0.5f, 3));
    crate->setLayer(kFloorLayer);
    box(crate, Vec3(0.5f));
    expectSameAsRays("a new crate", {-2, 2, 3}, {2, 2, 3}, 8);
    bridge->setActive(false);
    crate->getComponent<eng::BoxCollider>()->setEnabled(false);
    expectSameAsRays("bridge and crate gone", {-2, 2, 3}, {2, 2, 3}, 4);
    crate->getComponent<eng::BoxCollider>()->setEnabled(true);
    expectSameAsRays("the crate back", {-2, 2, 3}, {-1, 2, 3}, 4); // remembered: the crate's top
    crate->destroy();
    steps(1);
    expectSameAsRays("the crate destroyed", {-1, 2, 3}, {2, 2, 3}, 4);
    ground->setPosition({0, -0.5f, 0});
    expectSameAsRays("the floor lowered", {-2, 2, 3}, {2, 2, 3}, 4);
    // A floor-layer body the simulation moves: a falling plank.
    eng::SceneObject* plank = make("Plank", Vec3(0.5f, 1.8f, 3));
    plank->setLayer(kFloorLayer);
    box(plank, Vec3(1, 0.1f, 1));
    body(plank, 1, true);
    for (int i = 0; i < 10; ++i) {
        steps(1);
        expectSameAsRays("a falling plank", {0, 2, 3}, {1, 2, 3}, 4);
    }
}

} // namespace
} // namespace physics_test
