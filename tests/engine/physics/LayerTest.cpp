#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

constexpr int kSheep = 8, kFollow = 9, kFloor = 10, kZones = 12, kGhosts = 13;

// The game's matrix in small: following sheep pass through other sheep, ghosts through the floor and zones.
class LayerTest : public PhysicsTest {
protected:
    LayerTest() {
        eng::Settings& s = engine.settings();
        s.setLayerName(kSheep, "Sheep");
        s.setLayerName(kFollow, "SheepFollow");
        s.setLayerName(kFloor, "Floor");
        s.setLayerName(kZones, "Zones");
        s.setLayerName(kGhosts, "Ghosts");
        s.setLayersCollide(kSheep, kFollow, false);
        s.setLayersCollide(kGhosts, kFloor, false);
        s.setLayersCollide(kGhosts, kZones, false);
    }
};

TEST_F(LayerTest, ALayerChangedAtRunTimeCountsFromTheNextStep) {
    eng::SceneObject* zone = make("Zone", Vec3(0));
    zone->setLayer(kZones);
    box(zone, Vec3(2), true);
    record(zone, "Zone");
    eng::SceneObject* sheep = ball("Sheep", Vec3(0));
    sheep->setLayer(kSheep);
    body(sheep, 1, false);
    steps();

    sheep->setLayer(kFollow); // both layers meet zones: the overlap goes on
    EXPECT_EQ(steps(), (Lines{"Zone stay Sheep"}));
    sheep->setLayer(kGhosts); // ghosts do not meet zones: it leaves
    EXPECT_EQ(steps(), (Lines{"Zone exit Sheep"}));
    EXPECT_EQ(steps(), Lines{});
    sheep->setLayer(kSheep);
    EXPECT_EQ(steps(), (Lines{"Zone enter Sheep"}));
}

TEST_F(LayerTest, SolidsWhoseLayersDoNotCollidePassThroughEachOther) {
    floor()->setLayer(kFloor);
    eng::SceneObject* sheep = ball("Sheep", Vec3(-2, 1, 0));
    sheep->setLayer(kSheep);
    body(sheep);
    eng::SceneObject* ghost = ball("Ghost", Vec3(2, 1, 0));
    ghost->setLayer(kGhosts);
    body(ghost);
    eng::SceneObject* follower = ball("Follower", Vec3(-2, 3, 0)); // drops onto the sheep
    follower->setLayer(kFollow);
    body(follower);
    steps(50);
    EXPECT_NEAR(sheep->position().y, 0.5f, 0.01f);
    EXPECT_LT(ghost->position().y, -2);
    EXPECT_NEAR(follower->position().y, 0.5f, 0.01f); // through the sheep, onto the floor

    follower->setLayer(
        kSheep); // now they meet: pushed apart sideways or stacked, no longer inside each other
    steps(50);
    EXPECT_GT(glm::length(follower->position() - sheep->position()), 0.9f);
}

} // namespace
} // namespace physics_test
