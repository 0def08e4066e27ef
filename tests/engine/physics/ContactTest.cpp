#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

size_t countOf(const Lines& lines, const std::string& text) {
    return size_t(std::count(lines.begin(), lines.end(), text));
}

TEST_F(PhysicsTest, ABallDroppedOnTheFloorBeginsOnceThenTouchesEveryStepWithTheImpactVelocity) {
    eng::SceneObject* f = floor();
    Recorder* floorSide = record(f, "Floor");
    eng::SceneObject* b = ball("Ball", Vec3(0, 1.5f, 0)); // falls 1 unit
    body(b);
    Recorder* ballSide = record(b, "Ball");

    Lines first;
    for (int i = 0; i < 50 && first.empty(); ++i)
        first = steps();
    ASSERT_EQ(first, (Lines{"Floor begin Ball", "Ball begin Floor"}));

    const float impact = std::sqrt(2 * 9.81f * 1.0f);
    const eng::Contact& mine = ballSide->contacts.front();
    EXPECT_EQ(mine.collider, b->getComponent<eng::Collider>());
    EXPECT_EQ(mine.otherCollider, f->getComponent<eng::Collider>());
    EXPECT_EQ(mine.other, f);
    EXPECT_NEAR(mine.relativeVelocity.y, impact, 0.3f); // the floor comes up at the ball
    EXPECT_NEAR(glm::length(Vec3(mine.relativeVelocity.x, 0, mine.relativeVelocity.z)), 0, 1e-3f);
    EXPECT_NEAR(mine.normal.y, 1, 1e-3f);
    EXPECT_NEAR(mine.point.y, 0, 0.05f);
    const eng::Contact& theirs = floorSide->contacts.front();
    EXPECT_EQ(theirs.other, b);
    EXPECT_NEAR(theirs.relativeVelocity.y, -mine.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(theirs.normal.y, -1, 1e-3f);

    Lines resting = steps(200); // it comes to rest and falls asleep, still touching
    EXPECT_EQ(countOf(resting, "Ball touch Floor"), 200u);
    EXPECT_EQ(countOf(resting, "Floor touch Ball"), 200u);
    EXPECT_EQ(resting.size(), 400u);
    EXPECT_TRUE(b->getComponent<eng::PhysicsBody>()->isSleeping());
}

// A ball against a box (a crate, a wall) is met by the exact sphere-box test, either way round the pair
// comes: it lands on top and rests there touching, and a ball rolled into a turned wall glances off it.
TEST_F(PhysicsTest, ABallRestsOnABoxTouchingItAndGlancesOffATurnedWall) {
    eng::SceneObject* crate = make("Crate", Vec3(0, 0.5f, 0));
    box(crate, Vec3(2, 1, 2));
    eng::SceneObject* b = ball("Ball", Vec3(0.3f, 2, 0.2f));
    body(b);
    Recorder* ballSide = record(b, "Ball");
    steps(150);
    EXPECT_NEAR(b->position().y, 1.5f, 0.01f); // the box's top at 1, the radius 0.5
    EXPECT_EQ(countOf(steps(20), "Ball touch Crate"), 20u);
    EXPECT_NEAR(ballSide->contacts.back().normal.y, 1, 1e-3f);

    eng::SceneObject* wall = make("Wall", Vec3(5, 1, 0));
    wall->setEulerAngles({0, 45, 0});
    box(wall, Vec3(1, 2, 4));
    eng::SceneObject* rolling = ball("Rolling", Vec3(2, 0.5f, 0));
    body(rolling, 1, false)->setVelocity(Vec3(3, 0, 0));
    float closest = 1e9f; // the ball's centre from the wall's face, in the wall's frame
    for (int i = 0; i < 100; ++i) {
        steps(1);
        closest = std::min(closest, -wall->inverseTransformPoint(rolling->position()).x - 0.5f);
    }
    EXPECT_GT(closest, 0.5f - 0.06f);       // never in deeper than one step of its roll (0.06)
    EXPECT_GT(rolling->position().z, 1.0f); // glanced off the turned face and slid along it
}

TEST_F(PhysicsTest, TwoBodiesMeetingTellEachSideTheOthersVelocityRelativeToItsOwn) {
    eng::SceneObject* a = ball("A", Vec3(-2, 0, 0));
    body(a, 1, false)->setVelocity(Vec3(4, 0, 0));
    eng::SceneObject* b = ball("B", Vec3(0, 0, 0));
    body(b, 1, false);
    Recorder* ra = record(a, "A");
    Recorder* rb = record(b, "B");
    Lines first;
    for (int i = 0; i < 50 && first.empty(); ++i)
        first = steps();
    ASSERT_EQ(first, (Lines{"A begin B", "B begin A"}));
    EXPECT_NEAR(glm::length(ra->contacts[0].relativeVelocity - Vec3(-4, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(rb->contacts[0].relativeVelocity - Vec3(4, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(ra->contacts[0].normal.x, -1, 1e-3f); // A is pushed back
    EXPECT_GT(b->getComponent<eng::PhysicsBody>()->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, ABodyMadeOfSeveralCollidersReportsThePartThatTouchesToThePartAndTheBody) {
    Recorder* floorSide = record(floor(), "Floor");
    eng::SceneObject* bench = make("Bench", Vec3(0, 1, 0));
    body(bench)->setFreezeRotation(true, true, true);
    eng::SceneObject* leftLeg = make("LeftLeg", Vec3(-1, -0.5f, 0), bench);
    box(leftLeg, Vec3(0.2f));
    eng::SceneObject* rightLeg = make("RightLeg", Vec3(1, 0, 0), bench);
    box(rightLeg, Vec3(0.2f));
    Recorder* benchSide = record(bench, "Bench");
    Recorder* legSide = record(leftLeg, "LeftLeg");
    record(rightLeg, "RightLeg");
    Lines first;
    for (int i = 0; i < 50 && first.empty(); ++i)
        first = steps();
    ASSERT_EQ(first, (Lines{"Floor begin Bench", "LeftLeg begin Floor", "Bench begin Floor"}));
    EXPECT_EQ(steps(), (Lines{"Floor touch Bench", "LeftLeg touch Floor", "Bench touch Floor"}));
    EXPECT_EQ(legSide->contacts[0].collider->object().name(), "LeftLeg");
    EXPECT_EQ(benchSide->contacts[0].collider->object().name(), "LeftLeg");
    EXPECT_EQ(floorSide->contacts[0].otherCollider->object().name(), "LeftLeg");
    EXPECT_EQ(floorSide->contacts[0].other, bench);
}

TEST_F(PhysicsTest, SolidsTouchOnlyWhenOneOfThemIsSimulated) {
    record(floor(), "Floor");
    eng::SceneObject* crate = make("Crate", Vec3(0, 0.4f, 0)); // sunk into the floor, but kinematic
    box(crate, Vec3(1));
    body(crate)->setKinematic(true);
    record(ball("Rock", Vec3(3, 0.4f, 0)), "Rock"); // static, no body
    EXPECT_EQ(steps(5), Lines{});
}

} // namespace
} // namespace physics_test
