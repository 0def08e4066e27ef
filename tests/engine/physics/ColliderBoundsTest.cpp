/*
 * Checks the world-space boxes that colliders report, the distance from a point to such a box, and
 * that rays see a collider's new size. The bounds cases are a table: each row builds its own
 * collider through a function, and one loop places the object and compares the box's corners.
 */
#include "PhysicsFixture.h"

#include <functional>

namespace physics_test {
namespace {

struct BoundsCase {
    const char* what;
    std::function<eng::Collider*(PhysicsTest&, eng::SceneObject*)> make;
    Vec3 position, euler, scale;
    eng::Bounds expected;
};

// The first row leaves the radius at its default 0.5, so the scale of 3 on y gives 1.5 on every
// axis: x runs from 1 - 1.5 to 1 + 1.5.
const BoundsCase kCases[] = {
    {"a sphere grows with the largest scale axis",
     [](PhysicsTest&, eng::SceneObject* o) { return o->addComponent<eng::SphereCollider>(); },
     {1, 2, 3},
     {0, 0, 0},
     {1, 3, 1},
     {{-0.5f, 0.5f, 1.5f}, {2.5f, 3.5f, 4.5f}}},
    {"a box turns with its object",
     [](PhysicsTest&, eng::SceneObject* o) {
         auto* b = o->addComponent<eng::BoxCollider>();
         // The quarter turn about y lays the 2-long side along z, hence z from -1 to 1.
         b->setSize(Vec3(2, 1, 1));
         return b;
     },
     {0, 0, 0},
     {0, 90, 0},
     {1, 1, 1},
     {{-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}}},
    {"a box centre is in local units",
     [](PhysicsTest&, eng::SceneObject* o) {
         auto* b = o->addComponent<eng::BoxCollider>();
         b->setSize(Vec3(2));
         // Scale 2 on y doubles the offset to 1 and the half height to 2, so y runs from -1 to 3.
         b->setCenter(Vec3(0, 0.5f, 0));
         return b;
     },
     {5, 0, 0},
     {0, 0, 0},
     {1, 2, 1},
     {{4, -1, -1}, {6, 3, 1}}},
    {"a capsule along x",
     [](PhysicsTest&, eng::SceneObject* o) {
         auto* c = o->addComponent<eng::CapsuleCollider>();
         // The height includes the round caps: 3 gives 1.5 each way along x, not 1.5 plus the
         // radius.
         c->setHeight(3);
         c->setDirection(eng::CapsuleCollider::Direction::X);
         return c;
     },
     {0, 0, 0},
     {0, 0, 0},
     {1, 1, 1},
     {{-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}}},
    {"a plane mesh",
     [](PhysicsTest&, eng::SceneObject* o) {
         auto* m = o->addComponent<eng::MeshCollider>();
         m->setShape(eng::MeshCollider::Shape::Plane);
         // With no thickness, the box is flat: its min and max y are both 1.
         m->setSize(Vec3(10, 0, 4));
         return m;
     },
     {0, 1, 0},
     {0, 0, 0},
     {1, 1, 1},
     {{-5, 1, -2}, {5, 1, 2}}},
};

TEST_F(PhysicsTest, BoundsAreTheWorldBoxOfTheShapeAtItsObjectsTransform) {
    for (const BoundsCase& c : kCases) {
        SCOPED_TRACE(c.what);
        eng::SceneObject* o = make(c.what, c.position);
        o->setLocalEulerAngles(c.euler);
        o->setLocalScale(c.scale);
        // The bounds are read with no physics step in between, so they must already follow the
        // transform just set.
        eng::Bounds b = c.make(*this, o)->bounds();
        EXPECT_NEAR(glm::length(b.min - c.expected.min), 0, 1e-4f);
        EXPECT_NEAR(glm::length(b.max - c.expected.max), 0, 1e-4f);
    }
}

TEST_F(PhysicsTest, TheDistanceToABoundsBoxIsZeroInsideAndToTheNearestFaceOutside) {
    eng::Bounds b{{-1, -1, -1}, {1, 1, 1}};
    EXPECT_EQ(b.distance(Vec3(0.5f, 0, 0)), 0);
    EXPECT_FLOAT_EQ(b.distance(Vec3(4, 0, 0)), 3);
    // The gaps are 3 on x, 4 on y and 0 on z, which lies level with the face: 5 in all.
    EXPECT_FLOAT_EQ(b.distance(Vec3(4, 5, 1)), 5);
}

TEST_F(PhysicsTest, ResizingAColliderAtRunTimeChangesWhatItHits) {
    floor();
    eng::SceneObject* o = ball("Ball", Vec3(0, 0.5f, 0));
    auto* s = o->getComponent<eng::SphereCollider>();
    // Steps once at the old size, so the rays below would miss the change if the earlier shape
    // were still used.
    steps();
    s->setRadius(2);
    auto hit = eng::Physics::raycast(*scene, Vec3(0, 5, 0), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    // The top is at 0.5 + 2 = 2.5, and the ray starts at 5. Doubling the scale makes the radius 4
    // and the top 4.5, leaving 0.5.
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    o->setLocalScale(Vec3(2));
    hit = eng::Physics::raycast(*scene, Vec3(0, 5, 0), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);
}

} // namespace
} // namespace physics_test
