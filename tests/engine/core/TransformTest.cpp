// Transforms, the comparison rules, Euler angles, random ranges and curves.

#include "engine/core/Curve.h"
#include "engine/core/Random.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
struct TransformTest : test::EngineTest {
    Scene& scene = engine.newScene("transforms");
};

// eps applies to each axis by itself, so two points that pass may lie up to about 1.7 eps apart.
// In return a failure names the axis.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

// The vector limit applies to the squared distance and lies between the two squares noted here.
// Floats near 3 are about 2.4e-7 apart, so the added 5e-6 is not lost in rounding. For rotations
// the limit lies between 0.01 and 1 degree.
TEST(Comparisons, VectorsAndRotationsFollowTheGamesEqualityRules) {
    EXPECT_TRUE(sameVector(Vec3(1, 2, 3), Vec3(1, 2, 3 + 5e-6f)));  // 2.5e-11 squared
    EXPECT_FALSE(sameVector(Vec3(1, 2, 3), Vec3(1, 2, 3 + 2e-5f))); // 4e-10 squared
    EXPECT_TRUE(sameRotation(quatFromEuler({0, 30, 0}), quatFromEuler({0, 30.01f, 0})));
    EXPECT_FALSE(sameRotation(quatFromEuler({0, 30, 0}), quatFromEuler({0, 31, 0})));
    EXPECT_TRUE(sameRotation(Quat(1, 0, 0, 0), Quat(-1, 0, 0, 0))) << "both signs are one rotation";
    // The factor is held to 0..1: 1.5 gives 4 where plain interpolation gives 5, and -1 gives 2
    // where it gives 0.
    EXPECT_FLOAT_EQ(lerpClamped(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(lerpClamped(2, 4, -1), 2);
}

TEST(EulerAngles, RoundTripInTheDocumentedOrder) {
    const Vec3 cases[] = {{0, 0, 0},     {30, 0, 0},     {0, 45, 0}, {0, 0, 60},
                          {10, 200, 30}, {-45, 90, 270}, {89, 10, 5}};
    for (const Vec3& e : cases) {
        Quat q = quatFromEuler(e);
        // Compares rotations and not angles, since different angles can describe one rotation: a
        // pitch of -45 may come back as 315.
        EXPECT_TRUE(sameRotation(quatFromEuler(eulerFromQuat(q)), q)) << e.x << " " << e.y << " " << e.z;
    }
    // z first, then x, then y, about the fixed axes: yaw 90 turns forward into right.
    expectNear(quatFromEuler({0, 90, 0}) * kForward, kRight);
    expectNear(quatFromEuler({90, 0, 0}) * kForward, Vec3(0, -1, 0)); // pitching down looks at the floor
    // In a product the right factor acts first, so this pitches and then yaws, and must match the
    // two angles given together.
    expectNear(quatFromEuler({0, 90, 0}) * (quatFromEuler({90, 0, 0}) * kUp),
               quatFromEuler({90, 90, 0}) * kUp);
    expectNear(eulerFromQuat(quatFromEuler({20, 30, 40})), {20, 30, 40});
}

TEST_F(TransformTest, WorldPoseFollowsTheParentChain) {
    SceneObject* parent = scene.createObject("P");
    SceneObject* child = scene.createObject("C", parent);
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    child->setLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0) and
    // moved by 10 to (12, 0, 0).
    expectNear(child->position(), {12, 0, 0});
    child->setPosition({10, 5, 0});
    // The same steps backwards: (10, 5, 0) less the parent's position is (0, 5, 0), the yaw leaves
    // it alone, and the scale of 2 halves it to 2.5.
    expectNear(child->localPosition(), {0, 2.5f, 0});
    expectNear(child->forward(), kRight);
    expectNear(parent->inverseTransformPoint(parent->transformPoint({1, 2, 3})), {1, 2, 3});
}

// Moves of an ancestor reach every descendant, whether the poses between were read or not; a watched
// descendant is listed once until the list is taken, and again after.
TEST_F(TransformTest, AncestorMovesReachDescendantsAndTheirWatchers) {
    SceneObject* root = scene.createObject("Root");
    SceneObject* middle = scene.createObject("Middle", root);
    SceneObject* leaf = scene.createObject("Leaf", middle);
    middle->setLocalPosition({0, 1, 0});
    leaf->setLocalPosition({0, 0, 1});
    Behaviour* watcher = leaf->addComponent<Behaviour>();
    leaf->watchPose(*watcher, 7);
    expectNear(leaf->position(), {0, 1, 1}); // a watcher reads the pose it starts from
    std::vector<SceneObject*> moved;
    // Takes whatever the set-up has listed, so that the loop sees just its own moves.
    scene.takeMovedWatched(moved);
    // Reading the middle object between the two moves brings its pose up to date, and not reading
    // it leaves it stale. The second move has to reach the leaf in both states.
    for (bool readBetween : {false, true}) {
        const uint32_t version = leaf->poseVersion();
        root->setPosition({1, 0, 0});
        if (readBetween) expectNear(middle->position(), {1, 1, 0});
        root->setPosition({2, 0, 0}); // the middle may still be out of date from the first move
        EXPECT_NE(leaf->poseVersion(), version);
        expectNear(leaf->position(), {2, 1, 1});
        scene.takeMovedWatched(moved);
        ASSERT_EQ(moved.size(), 1u) << "listed once, read between: " << readBetween;
        EXPECT_EQ(moved[0], leaf);
        // Puts the root back and takes the list again, so that the second pass starts from the
        // same state as the first.
        root->setPosition({0, 0, 0});
        expectNear(leaf->position(), {0, 1, 1});
        scene.takeMovedWatched(moved);
    }
    leaf->unwatchPose(*watcher);
    root->setPosition({5, 0, 0});
    scene.takeMovedWatched(moved);
    // The vector was passed in with the entries of the last call, so an empty result also shows
    // that its contents are replaced, not added to.
    EXPECT_TRUE(moved.empty());
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOneAsAsked) {
    SceneObject* a = scene.createObject("A");
    SceneObject* b = scene.createObject("B");
    SceneObject* o = scene.createObject("O", a);
    a->setLocalPosition({1, 0, 0});
    b->setLocalPosition({0, 0, 5});
    b->setLocalEulerAngles({0, 180, 0});
    o->setLocalPosition({0, 1, 0});

    // Keeps the world pose (1, 0, 0) + (0, 1, 0) = (1, 1, 0), and the rotation stays as it was
    // although b is turned by 180 degrees.
    o->setParent(b, true);
    expectNear(o->position(), {1, 1, 0});
    EXPECT_EQ(o->parent(), b);
    EXPECT_EQ(o->path(), "B/O");
    EXPECT_TRUE(sameRotation(o->rotation(), Quat(1, 0, 0, 0)));

    o->setParent(a, false);
    // This is the local pose the object had under b: (1, 1, 0) less (0, 0, 5) is (1, 1, -5), and
    // undoing the turn of 180 degrees gives (-1, 1, 5). It is carried over to a unchanged.
    expectNear(o->localPosition(), {-1, 1, 5});
    o->setParent(nullptr);
    EXPECT_EQ(scene.find("O"), o);
    o->setParent(o); // refused: an object cannot be its own parent
    EXPECT_EQ(o->parent(), nullptr);
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivatesTheObject) {
    SceneObject* off = scene.createObject("Off");
    off->setActive(false);
    SceneObject* o = scene.createObject("O");
    o->setParent(off);
    // The object was never switched off itself; it takes the state from its parent, so leaving the
    // parent is enough to make it active again.
    EXPECT_FALSE(o->activeInHierarchy());
    o->setParent(nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
}

TEST(RandomRanges, IntegersExcludeTheUpperBoundAndFloatsIncludeBoth) {
    // A fixed seed makes the 2000 draws the same on every run, so the check that both 0 and 2 turn
    // up cannot fail by chance.
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The argument types choose the rule: two ints leave out the upper bound, two floats keep
        // it.
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        float f = r.range(0.8f, 1.2f);
        ASSERT_GE(f, 0.8f);
        ASSERT_LE(f, 1.2f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty int range answers with its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.next32(), b.next32()) << "the same seed gives the same sequence";
}

TEST(Curves, EvaluateLinearAndSmoothKeysAndHoldTheEnds) {
    Curve lin({{0, 0}, {1, 2}, {3, 0}}, Curve::Tangents::Linear);
    EXPECT_FLOAT_EQ(lin.length(), 3);
    // Halfway from 0 up to 2 gives 1; the next check at time 2 lies halfway from 2 down to 0 and
    // gives 1 as well.
    EXPECT_NEAR(lin.evaluate(0.5f), 1, 1e-5);
    EXPECT_NEAR(lin.evaluate(2), 1, 1e-5);
    // Outside the keys the nearest end value holds. Extending the slopes would give -2 here and -7
    // at time 10.
    EXPECT_FLOAT_EQ(lin.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(lin.evaluate(10), 0);

    Curve smooth({{0, 0}, {1, 1}, {2, 0}});
    EXPECT_NEAR(smooth.evaluate(1), 1, 1e-6);
    EXPECT_GT(smooth.evaluate(0.5f), 0.4f);
    EXPECT_LT(smooth.evaluate(1.1f), 1.0f) << "smooth keys peak at the key";
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(Curve().evaluate(1), 0);
}
