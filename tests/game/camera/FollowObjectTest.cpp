// The follow camera: its start and stop with hysteresis, the two sizes (growing only where the view
// fits), and an axis held at a border while the other follows.

#include "game/camera/FollowObject.h"
#include "engine/render/Camera.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

constexpr float kDt = 0.02f;

// An unrotated rig 10 units up with the aim straight below it (local (0, -10, 0), so the border test
// measures from the camera's own x and z), a 16:9 view of size 2, and borders far away unless a case
// moves them. Follows beyond 2 units, stops within 0.5; grows beyond 4, shrinks within 1.
struct Rig {
    Engine engine{test::sourceRoot()};
    Scene& scene = engine.newScene("follow");
    SceneObject* cam = scene.createObject("Camera");
    Camera* camera = nullptr;
    SceneObject* aim = scene.createObject("Aim", cam);
    SceneObject* target = scene.createObject("Target");
    SceneObject* top = scene.createObject("TL");
    SceneObject* left = scene.createObject("BL");
    SceneObject* right = scene.createObject("TR");
    SceneObject* bottom = scene.createObject("BR");
    FollowObject* f = nullptr;

    Rig() {
        engine.log().setCapture(true);
        engine.input().screenSize = {1600, 900};
        cam->setTag("MainCamera");
        cam->setPosition({0, 10, 0});
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 2;
        aim->setLocalPosition({0, -10, 0});
        borders(-100, 100, -100, 100);
        f = cam->addComponent<FollowObject>();
        f->target = target;
        f->aim = aim;
        f->Border_TL = top;
        f->Border_BL = left;
        f->Border_TR = right;
        f->Border_BR = bottom;
        f->speed = 1.5f;
        f->distToFollow = 2;
        f->distToStop = 0.5f;
        f->cameraZoomMinDistance = 2;
        f->cameraZoomMaxDistance = 3;
        f->cameraDistanceToGrow = 4;
        f->cameraDistanceToDecrease = 1;
        f->cameraSizeSpeed = 2;
    }
    void borders(float minX, float maxX, float minZ, float maxZ) {
        left->setPosition({minX, 0, 0});
        right->setPosition({maxX, 0, 0});
        bottom->setPosition({0, 0, minZ});
        top->setPosition({0, 0, maxZ});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kDt);
    }
    // Moves the target by `v` units/s for `n` frames.
    void walk(Vec3 v, int n) {
        for (int i = 0; i < n; ++i) {
            target->translate(v * kDt);
            engine.frame(kDt);
        }
    }
    Vec3 camPos() const { return cam->position(); }
    float size() const { return camera->orthographicSize; }
};

TEST(FollowCamera, StartsOnlyBeyondTheStartDistanceAndStopsOnlyCloseAndAtRest) {
    Rig r;
    r.target->setPosition({1.5f, 0, 0});
    r.frames(30);
    EXPECT_EQ(r.camPos(), Vec3(0, 10, 0)) << "within distToFollow the camera stays";
    EXPECT_FALSE(r.f->isMoving);

    r.walk({3, 0, 0}, 10); // 2.1 units from the aim: following starts
    EXPECT_TRUE(r.f->isMoving);
    EXPECT_GT(r.camPos().x, 0);
    EXPECT_FLOAT_EQ(r.camPos().y, 10) << "never up or down";

    // Back to 1 unit from the aim at a run: inside distToFollow but not at rest, so it keeps on.
    r.target->setPosition(r.aim->position() + Vec3(1, 0, 0));
    r.frames(1);
    EXPECT_TRUE(r.f->isMoving);
    const float x = r.camPos().x;
    r.frames(1); // at rest now, but 1 unit is outside distToStop
    EXPECT_TRUE(r.f->isMoving);
    EXPECT_GT(r.camPos().x, x);

    // It closes in exponentially and stops once within distToStop.
    r.frames(60);
    EXPECT_FALSE(r.f->isMoving);
    const float d = glm::distance(r.target->position(), r.aim->position());
    EXPECT_LT(d, 0.5f);
    EXPECT_GT(d, 0.4f) << "it stops on the first frame within distToStop";
    const Vec3 stopped = r.camPos();
    r.frames(20);
    EXPECT_EQ(r.camPos(), stopped);
}

TEST(FollowCamera, GrowsOnlyWhereTheLargerViewFitsAndShrinksRegardlessOfTheBorders) {
    Rig r;
    // The close view reaches 3.56 units right of the aim, the first step towards the far size (2.04)
    // 3.63: the right border at 3.6 leaves no room to grow.
    r.borders(-100, 3.6f, -100, 100);
    r.target->setPosition({0, 0, 4.5f}); // beyond cameraDistanceToGrow, straight ahead
    r.frames(1);
    EXPECT_EQ(r.f->cameraObjectiveSize, 3);
    r.frames(10);
    EXPECT_FLOAT_EQ(r.size(), 2) << "the larger view would cross the right border";

    r.borders(-100, 100, -100, 100);
    r.frames(1);
    EXPECT_GT(r.size(), 2) << "it grows on the first frame where it fits";

    // The target comes to rest near the aim: the objective falls back, and shrinking ignores borders.
    r.target->setPosition(r.aim->position() + Vec3(0, 0, 0.5f));
    r.frames(2);
    EXPECT_EQ(r.f->cameraObjectiveSize, 2);
    r.borders(-0.1f, 0.1f, -0.1f, 0.1f); // no view fits now
    const float before = r.size();
    r.frames(1);
    EXPECT_LT(r.size(), before);
    r.frames(200);
    EXPECT_NEAR(r.size(), 2, 1e-3);
}

TEST(FollowCamera, AnAxisWhoseEdgeWouldCrossABorderHoldsWhileTheOtherFollows) {
    Rig r;
    // The close view reaches 3.56 units left of the aim: the left border at -4 stops it early.
    r.borders(-4, 100, -100, 100);
    r.f->cameraDistanceToGrow = 100; // keep the close size
    r.target->setPosition({-3, 0, 3});
    r.frames(200);
    EXPECT_GE(r.camPos().x - 2 * 16.0f / 9, -4 - 1e-3f) << "the left edge never passes the border";
    EXPECT_LT(r.camPos().x, -0.3f) << "it followed left until the border";
    EXPECT_NEAR(r.camPos().z, 3, 0.5f) << "z followed all the way";
    EXPECT_TRUE(r.f->isMoving) << "held on x, it still counts as following";
    // Heading back right, x follows again.
    r.target->setPosition({2, 0, 3});
    const float x = r.camPos().x;
    r.frames(5);
    EXPECT_GT(r.camPos().x, x);
}

TEST(FollowCamera, TheViewReachesAThirdAsFarUpAsDownWithTheDefaultTopOffset) {
    Rig r;
    // Depth for size 2: 4 x 1.8 / 1.15 = 6.26 down, 2.09 up.
    r.borders(-100, 100, -6.3f, 2.1f);
    EXPECT_TRUE(r.f->hipotheticCameraCheck(2));
    r.borders(-100, 100, -6.2f, 2.1f);
    EXPECT_FALSE(r.f->hipotheticCameraCheck(2));
    r.borders(-100, 100, -6.3f, 2.0f);
    EXPECT_FALSE(r.f->hipotheticCameraCheck(2));
}

} // namespace
