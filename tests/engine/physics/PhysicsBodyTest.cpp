#include "PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

struct ForceCase {
    eng::ForceMode mode;
    Vec3 vector;
    float atOnce;       // velocity change before the next step
    float afterOneStep; // and after it (and every step after)
};

// On a body of mass 100 without gravity.
const ForceCase kForces[] = {
    {eng::ForceMode::Impulse, {0, 500, 0}, 5, 5},
    {eng::ForceMode::VelocityChange, {0, 5, 0}, 5, 5},
    {eng::ForceMode::Force, {0, 25000, 0}, 0, 5},      // 25000 N / 100 kg x 0.02 s
    {eng::ForceMode::Acceleration, {0, 250, 0}, 0, 5}, // 250 units/s² x 0.02 s, mass ignored
};

TEST_F(PhysicsTest, EachForceModeChangesTheVelocityAsItSaysAndWakesTheBody) {
    for (const ForceCase& c : kForces) {
        SCOPED_TRACE(int(c.mode));
        scene = &engine.newScene("forces");
        eng::PhysicsBody* b = body(ball("Sheep", Vec3(0)), 100, false);
        b->setVelocity(Vec3(1, 0, 0));
        b->sleep();
        ASSERT_TRUE(b->isSleeping());
        b->addForce(c.vector, c.mode);
        EXPECT_FALSE(b->isSleeping());
        EXPECT_NEAR(b->velocity().y, c.atOnce, 1e-4f);
        steps();
        EXPECT_NEAR(b->velocity().y, c.afterOneStep, 1e-4f);
        steps();
        EXPECT_NEAR(b->velocity().y, c.afterOneStep, 1e-4f); // a force lasts one step
        EXPECT_EQ(b->velocity().x, 0);                       // sleeping stopped it
    }
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformPushesOthersAndIgnoresForces) {
    floor();
    eng::SceneObject* paddle = make("Paddle", Vec3(-3, 0.5f, 0));
    box(paddle, Vec3(1));
    eng::PhysicsBody* k = body(paddle);
    k->setKinematic(true);
    eng::SceneObject* b = ball("Ball", Vec3(0, 0.5f, 0));
    body(b);
    steps(10);
    EXPECT_EQ(paddle->position(), Vec3(-3, 0.5f, 0)); // no gravity for it
    k->addForce(Vec3(0, 1000, 0), eng::ForceMode::Impulse);
    k->setVelocity(Vec3(5, 0, 0));
    EXPECT_EQ(k->velocity(), Vec3(0));

    for (int i = 0; i < 50; ++i) {
        paddle->translate(Vec3(0.1f, 0, 0)); // 5 units/s
        steps();
    }
    EXPECT_NEAR(paddle->position().x, 2, 1e-4f);
    EXPECT_NEAR(k->velocity().x, 5, 1e-2f); // from its moves
    EXPECT_GT(b->position().x, 2.4f);       // pushed ahead of it
}

TEST_F(PhysicsTest, SwitchingKinematicOrGravityStartsOrStopsTheFall) {
    eng::SceneObject* o = ball("Fruit", Vec3(0, 10, 0));
    eng::PhysicsBody* b = body(o, 1, false);
    steps(10);
    EXPECT_EQ(o->position().y, 10); // no gravity: it hangs
    b->setUseGravity(true);
    steps(10);
    EXPECT_NEAR(b->velocity().y, -9.81f * 0.2f, 1e-3f);
    b->setUseGravity(false);
    steps(10);
    EXPECT_NEAR(b->velocity().y, -9.81f * 0.2f, 1e-3f); // keeps falling at the speed it had

    b->setKinematic(true);
    float heldAt = o->position().y;
    steps(10);
    EXPECT_EQ(o->position().y, heldAt);
    b->setUseGravity(true);
    b->setKinematic(false); // starts at rest
    EXPECT_EQ(b->velocity(), Vec3(0));
    steps(10);
    EXPECT_NEAR(b->velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_LT(o->position().y, heldAt);
}

// A body falls asleep once it has been still for the project's sleepAfter seconds, and a move wakes it.
TEST_F(PhysicsTest, ABodyStillForSleepAfterSecondsFallsAsleep) {
    floor();
    auto stepsToSleep = [&](float sleepAfter, const std::string& name) {
        engine.settings().sleepAfter = sleepAfter;
        eng::SceneObject* o = ball(name, Vec3(0, 0.5f, 0)); // resting on the floor from the start
        eng::PhysicsBody* b = body(o);
        int n = 0;
        while (!b->isSleeping() && n < 500) {
            steps(1);
            ++n;
        }
        o->translate(Vec3(0.1f, 0, 0));
        steps(1);
        EXPECT_FALSE(b->isSleeping()) << name;
        o->destroy();
        steps(1);
        return n;
    };
    const int quick = stepsToSleep(0.5f, "Quick"), slow = stepsToSleep(2, "Slow");
    EXPECT_NEAR(quick, 25, 4); // 0.5 s of 0.02 s steps
    EXPECT_NEAR(slow, 100, 4);
}

TEST_F(PhysicsTest, ABodyMovedByGameCodeKeepsItsVelocityAndWakesUp) {
    eng::SceneObject* o = ball("Sheep", Vec3(0));
    eng::PhysicsBody* b = body(o, 1, false);
    b->setVelocity(Vec3(3, 0, 0));
    steps();
    o->setPosition(Vec3(10, 0, 0));
    steps();
    EXPECT_NEAR(o->position().x, 10.06f, 1e-4f);
    EXPECT_NEAR(b->velocity().x, 3, 1e-4f);

    b->setUseGravity(true);
    b->sleep();
    steps(5);
    EXPECT_EQ(o->position().y, 0); // asleep in the air
    o->setPosition(Vec3(0, 5, 0));
    steps(5);
    EXPECT_LT(o->position().y, 5);
    EXPECT_FALSE(b->isSleeping());
}

TEST_F(PhysicsTest, DragDividesTheVelocityEachStepAndFrozenAxesNeverTurn) {
    eng::SceneObject* o = make("Sheep", Vec3(0));
    o->addComponent<eng::CapsuleCollider>();
    eng::PhysicsBody* b = body(o, 1, false);
    b->setDrag(1);
    b->setAngularDrag(0);
    b->setFreezeRotation(true, false, true);
    b->setVelocity(Vec3(10, 0, 0));
    b->setAngularVelocity(Vec3(90, 90, 90));
    steps();
    EXPECT_NEAR(b->velocity().x, 10 / (1 + 1 * kStep), 1e-3f);
    EXPECT_EQ(b->angularVelocity().x, 0);
    EXPECT_EQ(b->angularVelocity().z, 0);
    steps(24);
    EXPECT_NEAR(glm::dot(o->up(), Vec3(0, 1, 0)), 1, 1e-5f); // upright
    EXPECT_GT(std::abs(o->eulerAngles().y), 20);             // but turned about y
}

TEST_F(PhysicsTest, ABodyWithOneColliderOffItsOriginRestsAndTurnsAboutThatCollider) {
    floor();
    // A sheep's ball sits above its feet: the object comes to rest with its origin on the floor.
    eng::SceneObject* sheep = make("Sheep", Vec3(0, 1, 0));
    auto* wool = sheep->addComponent<eng::SphereCollider>();
    wool->setRadius(0.35f);
    wool->setCenter(Vec3(0, 0.35f, 0));
    body(sheep, 120);
    steps(100);
    EXPECT_NEAR(sheep->position().y, 0, 0.02f);
    EXPECT_NEAR(sheep->position().x, 0, 1e-4f);
    // Without gravity, a spin about z turns it about the ball's centre, which stays where it is.
    eng::SceneObject* o = make("Spinner", Vec3(5, 3, 0));
    auto* c = o->addComponent<eng::SphereCollider>();
    c->setCenter(Vec3(0, 1, 0));
    eng::PhysicsBody* b = body(o, 1, false);
    b->setAngularDrag(0);
    b->setAngularVelocity(Vec3(0, 0, 90));
    steps(50); // one second: a quarter turn
    EXPECT_LT(glm::distance(c->worldCenter(), Vec3(5, 4, 0)), 0.02f);
    EXPECT_LT(glm::distance(o->position(), Vec3(6, 4, 0)), 0.05f);
    EXPECT_NEAR(b->velocity().x, 0, 1e-3f); // the centre's velocity
    // A ray finds the ball where its collider says.
    auto hit = eng::Physics::raycast(*scene, Vec3(5, 10, 0), Vec3(0, -1, 0), 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, o);
    EXPECT_NEAR(hit->point.y, 4.5f, 0.01f);
}

TEST_F(PhysicsTest, TheStateDumpShowsABodysMotion) {
    eng::PhysicsBody* b = body(ball("Sheep", Vec3(0)), 1, false);
    b->setVelocity(Vec3(1, 2, 3));
    steps();
    EXPECT_EQ(eng::getField(*b, "velocity"), eng::Json::parse("[1, 2, 3]"));
    EXPECT_EQ(eng::getField(*b, "sleeping"), false);
    EXPECT_EQ(eng::getField(*scene->find("Sheep")->getComponent<eng::Collider>(), "attachedBody"), "Sheep");
}

} // namespace
} // namespace physics_test
