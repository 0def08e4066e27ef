// Locks: rotation about chosen axes, rotation about all but z, and size against the ancestors' scale.

#include "game/camera/LockRotation.h"
#include "game/camera/LockRotationZ.h"
#include "game/camera/LockScale.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// The cases of a test share this scene, so objects from earlier cases are still there while later
// ones run. Each case must check only its own objects.
struct LockTest : test::EngineTest {
    Scene& scene = engine.newScene("locks");
};

::testing::AssertionResult turnedTo(const SceneObject* o, Vec3 euler) {
    // Compares rotations instead of angles, because different triples can describe the same turn,
    // such as 0 and 360 degrees about one axis. The angles serve only for the failure message.
    if (sameRotation(o->rotation(), quatFromEuler(euler))) return ::testing::AssertionSuccess();
    Vec3 got = o->eulerAngles();
    return ::testing::AssertionFailure() << "turned (" << got.x << ", " << got.y << ", " << got.z << ")";
}

} // namespace

// Each case runs a frame with the starting rotation, turns the object, then runs another frame in
// which the lock puts back the locked angles. With x and z locked, only the 60 about y gets
// through, giving (10, 60, 30).
TEST_F(LockTest, ALockedAxisIsTurnedBackOnTheNextFrameAndTheOthersKeepTheirTurn) {
    struct Case {
        const char* what;
        bool x, y, z;
        Vec3 turnTo; // from (10, 20, 30)
        Vec3 after;
    };
    const Case cases[] = {
        {"y locked, turned about y", false, true, false, {10, 60, 30}, {10, 20, 30}},
        {"y locked, turned about x", false, true, false, {25, 20, 30}, {25, 20, 30}},
        {"y locked, turned about z", false, true, false, {10, 20, 75}, {10, 20, 75}},
        {"y locked, turned about all three", false, true, false, {25, 60, 75}, {25, 20, 75}},
        {"x and z locked, turned about all three", true, false, true, {25, 60, 75}, {10, 60, 30}},
        {"nothing locked", false, false, false, {25, 60, 75}, {25, 60, 75}},
    };
    for (const Case& c : cases) {
        SceneObject* o = scene.createObject(c.what);
        o->setEulerAngles({10, 20, 30});
        auto* lock = o->addComponent<LockRotation>();
        // Set before the first frame, so the lock never runs with other flags.
        lock->_x = c.x, lock->_y = c.y, lock->_z = c.z;
        frames(1);
        o->setEulerAngles(c.turnTo);
        frames(1);
        EXPECT_TRUE(turnedTo(o, c.after)) << c.what;
        // The restored rotation is the new reference: a second frame changes nothing.
        frames(1);
        EXPECT_TRUE(turnedTo(o, c.after)) << c.what;
    }
}

// All three angles change, but x and y return to 10 and 20 while the 80 about z stays.
TEST_F(LockTest, LockRotationZLetsOnlyTheAngleAboutZChange) {
    SceneObject* o = scene.createObject("Windmill");
    o->setEulerAngles({10, 20, 30});
    o->addComponent<LockRotationZ>();
    frames(1);
    o->setEulerAngles({40, 70, 80});
    frames(1);
    EXPECT_TRUE(turnedTo(o, {10, 20, 80}));
}

// The new local scale is the recorded size divided by the scales of the counted ancestors, axis by
// axis. With both counted, y is 2 / (2 * 4) = 0.25. An ancestor scale of 0 can't be divided by, so
// that axis keeps its local value.
TEST_F(LockTest, LockScaleKeepsTheRecordedSizeAgainstTheAncestorsItCounts) {
    struct Case {
        const char* what;
        int levels;
        Vec3 parentScale, grandScale;
        Vec3 localAfter;
    };
    // The child starts at local scale (1, 2, 1).
    const Case cases[] = {
        {"parent doubled", 1, {2, 2, 2}, {1, 1, 1}, {0.5f, 1, 0.5f}},
        {"both counted", 2, {2, 2, 2}, {1, 4, 1}, {0.5f, 0.25f, 0.5f}},
        {"grandparent beyond the count", 1, {1, 1, 1}, {3, 3, 3}, {1, 2, 1}},
        {"more levels than ancestors", 5, {4, 1, 1}, {1, 1, 2}, {0.25f, 2, 0.5f}},
        {"no level counted: the local scale itself is held", 0, {2, 2, 2}, {1, 1, 1}, {1, 2, 1}},
        {"an axis squashed to nothing is left alone", 1, {0, 2, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SceneObject* grand = scene.createObject("Grand");
        SceneObject* parent = scene.createObject("Parent", grand);
        SceneObject* child = scene.createObject("Child", parent);
        child->setLocalScale({1, 2, 1});
        child->addComponent<LockScale>()->numberOfParentCheck = c.levels;
        frames(1);
        parent->setLocalScale(c.parentScale);
        grand->setLocalScale(c.grandScale);
        frames(1);
        // Exact comparison works because the scales divided by are powers of two.
        EXPECT_EQ(child->localScale(), c.localAfter) << c.what;
    }
}

TEST_F(LockTest, LockScaleUndoesAScaleChangeOfItsOwnObjectToo) {
    SceneObject* parent = scene.createObject("Cart");
    SceneObject* child = scene.createObject("Sign", parent);
    child->addComponent<LockScale>()->numberOfParentCheck = 1;
    frames(1);
    parent->setLocalScale({1.25f, 0.8f, 1});
    // This change must be replaced, not carried along: the local scale becomes (0.8, 1.25, 1),
    // which cancels the parent's. Those values aren't all exact in binary, hence sameVector below.
    child->setLocalScale({3, 3, 3});
    frames(1);
    EXPECT_TRUE(sameVector(child->lossyScale(), Vec3(1)));
}
