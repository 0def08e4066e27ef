// Billboards: facing the camera, the shared capture of its rotation, mirroring directional sprites.

#include "engine/render/Camera.h"
#include "game/camera/LookAtCamera.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Sets its object's scale in every frame step, as a squash animation would.
struct Squash : Behaviour {
    // Differs from the sprite's own scale of 1, so the tests can see which of the two writers set
    // the scale last.
    Vec3 scale{2};
    void onFrame() override { object().setLocalScale(scale); }
};

// A pitched main camera and a sheep whose sprite child is a billboard.
struct BillboardTest : test::EngineTest {
    // The members below are initialised before this body runs, but billboards start with the first
    // frames() call, so the reset still comes before a capture.
    BillboardTest() { LookAtCamera::resetForTests(); }
    ~BillboardTest() override { LookAtCamera::resetForTests(); }

    // Declared first because members are initialised in order and the camera, the sheep and the
    // sprite are all created in this scene.
    Scene& scene = engine.newScene("meadow");
    SceneObject* cam = camera(scene, 45);
    SceneObject* sheep = scene.createObject("Sheep");
    SceneObject* sprite = scene.createObject("Sprite", sheep);

    static SceneObject* camera(Scene& s, float pitch) {
        SceneObject* o = s.createObject("Camera");
        // The tag makes it the main camera; a test below takes it away to get the missing camera
        // error.
        o->setTag("MainCamera");
        o->setPosition({0, 10, -10});
        o->setEulerAngles({pitch, 0, 0});
        o->addComponent<Camera>();
        return o;
    }
    LookAtCamera* billboard(SceneObject* o, bool directional = false) {
        auto* b = o->addComponent<LookAtCamera>();
        b->extendItForDirectionalSprites = directional;
        return b;
    }
};

::testing::AssertionResult facing(const SceneObject* o, const Quat& q) {
    // Rotations are compared directly because different Euler angles can describe the same one;
    // the angles serve the failure message.
    if (sameRotation(o->rotation(), q)) return ::testing::AssertionSuccess();
    Vec3 got = o->eulerAngles(), want = eulerFromQuat(q);
    return ::testing::AssertionFailure()
           << o->name() << " turned (" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
           << want.x << ", " << want.y << ", " << want.z << ")";
}

} // namespace

TEST_F(BillboardTest, ABillboardFacesTheCameraHoweverItsParentTurns) {
    billboard(sprite);
    sheep->setEulerAngles({0, 130, 20});
    frames(1);
    EXPECT_TRUE(facing(sprite, cam->rotation()));
    sheep->setEulerAngles({10, 250, 0});
    frames(1);
    EXPECT_TRUE(facing(sprite, cam->rotation()));
}

// The camera turns from 45 to 30 degrees after the first capture, yet both billboards keep 45. The
// refresh is called on the fence's billboard and the sheep's sprite follows too, since the capture
// is shared.
TEST_F(BillboardTest, OnlyTheFirstBillboardToStartCapturesTheCameraUntilARefreshIsAskedFor) {
    billboard(sprite);
    frames(1);
    const Quat first = cam->rotation();
    cam->setEulerAngles({30, 0, 0});
    SceneObject* other = scene.createObject("Fence");
    billboard(other);
    frames(1);
    EXPECT_TRUE(facing(sprite, first));
    EXPECT_TRUE(facing(other, first)) << "the second billboard uses the first capture";

    ASSERT_EQ(callOperation(*other->getComponent<LookAtCamera>(), "RefreshCameraOrientation"), "");
    frames(1);
    EXPECT_TRUE(facing(sprite, cam->rotation()));
    EXPECT_TRUE(facing(other, cam->rotation()));
}

// The first scene has captured a pitch of 45. The post must face 60 without a refresh being asked
// for, so the old capture may not outlive its scene.
TEST_F(BillboardTest, TheNextScenesBillboardsFaceThatScenesCamera) {
    billboard(sprite);
    frames(1);
    Scene& next = engine.newScene("steep");
    SceneObject* steep = camera(next, 60);
    SceneObject* post = next.createObject("Post");
    billboard(post);
    frames(1);
    EXPECT_TRUE(facing(post, steep->rotation()));
}

TEST_F(BillboardTest, WithoutAMainCameraNothingIsCapturedAndTheErrorSaysSo) {
    cam->setTag("Untagged");
    billboard(sprite);
    frames(1);
    EXPECT_FALSE(LookAtCamera::init);
    EXPECT_TRUE(loggedError("No main camera for the billboards of meadow"));
}

TEST_F(BillboardTest, ADirectionalSpriteMirrorsWhenItsParentTurnsTowardsTheCameraDirection) {
    // A width other than 1 shows that mirroring flips the sign of x and keeps its size.
    sprite->setLocalScale({1.5f, 1, 1});
    billboard(sprite, true);
    struct Case {
        float parentYaw;
        float scaleX;
    };
    // Parent's right along the camera's forward direction (yaw 270) shows the mirrored sprite; exactly
    // perpendicular (yaw 0) counts as the other way.
    const Case cases[] = {{0, 1.5f}, {270, -1.5f}, {90, 1.5f}, {300, -1.5f}, {120, 1.5f}};
    // The camera looks along +z, pitched down 45 degrees. At yaw 270 the parent's right is +z, a
    // dot product of about 0.71, and at 300 about 0.61, so both mirror. At 90 and 120 it is
    // negative, and at 0 it is zero, so the scale stays positive.
    for (const Case& c : cases) {
        sheep->setEulerAngles({0, c.parentYaw, 0});
        frames(1);
        EXPECT_EQ(sprite->localScale(), Vec3(c.scaleX, 1, 1)) << "yaw " << c.parentYaw;
        EXPECT_TRUE(facing(sprite, cam->rotation()));
    }
}

// In the first frame Squash writes 2 and the billboard then puts back the recorded 1. In the
// second the facing is unchanged, so the 2 stays.
TEST_F(BillboardTest, OnlyAChangeOfFacingTouchesTheScaleAndTheFirstEvaluationAlwaysDoes) {
    auto* squash = sprite->addComponent<Squash>();
    billboard(sprite, true);
    frames(1);
    EXPECT_EQ(sprite->localScale(), Vec3(1)) << "the first evaluation sets the recorded scale";
    frames(1);
    EXPECT_EQ(sprite->localScale(), Vec3(2)) << "same facing: the squash stands";
    // Squash stops but leaves the scale at 2. The turn then gives -1 and not -2, because mirroring
    // starts from the recorded scale.
    squash->setEnabled(false);
    sheep->setEulerAngles({0, 270, 0});
    frames(1);
    EXPECT_EQ(sprite->localScale(), Vec3(-1, 1, 1));
}

TEST_F(BillboardTest, WithMirroringSwitchedOffTheScaleIsLeftAlone) {
    LookAtCamera* b = billboard(sprite, true);
    frames(1);
    b->extendItForDirectionalSprites = false; // a carried sheep
    // This yaw would mirror the sprite if the flag were on. Once it is on again, one frame catches
    // up with the turn.
    sheep->setEulerAngles({0, 270, 0});
    frames(2);
    EXPECT_EQ(sprite->localScale(), Vec3(1));
    b->extendItForDirectionalSprites = true;
    frames(1);
    EXPECT_EQ(sprite->localScale(), Vec3(-1, 1, 1));
}

TEST_F(BillboardTest, ADirectionalSpriteWithoutAParentStillFacesTheCameraAndIsReportedOnce) {
    SceneObject* loose = scene.createObject("Loose");
    billboard(loose, true);
    // Several frames, so that an error repeated every frame would push the count above one.
    frames(3);
    EXPECT_TRUE(facing(loose, cam->rotation()));
    EXPECT_EQ(engine.log().count(LogLevel::Error, "No parent to give a direction to Loose"), 1u);
}
