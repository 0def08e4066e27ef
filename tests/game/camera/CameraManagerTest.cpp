// The camera manager: dead zone, catch-up speed, leash, magnets, zoom and the limit rectangle.

#include "game/camera/CameraManager.h"
#include "engine/core/LevelLoader.h"
#include "engine/render/Camera.h"
#include "game/camera/MagnetPoint.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// A camera 10 units up, pitched 45 degrees, its aim on the ground at the origin, and a target there.
// The tuning keeps the size at 5 and follows beyond 1 unit at 1 to 4 units/s, full speed from 3 units.
// Nothing has started until the first frame, so cases add magnets and limits first.
struct Rig {
    // Members are built in declaration order, so the engine must stay above the scene, and the
    // scene above the objects it creates.
    Engine engine{test::sourceRoot()};
    Scene& scene = engine.newScene("camera");
    SceneObject* cam = scene.createObject("Camera");
    Camera* camera = nullptr;
    SceneObject* aim = nullptr;
    SceneObject* target = scene.createObject("Target");
    CameraManager* manager = nullptr;

    Rig() {
        // Captured messages are what errorCount counts later.
        engine.log().setCapture(true);
        // At 16:9 and size 5 the view is 10 units high and about 17.8 wide. groundTopRight repeats
        // these pixel numbers, so the two must change together.
        engine.input().screenSize = {1280, 720};
        cam->setTag("MainCamera");
        cam->setPosition({0, 10, -10});
        cam->setEulerAngles({45, 0, 0});
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 5;
        aim = scene.createObject("Aim", cam);
        // This is a world position set after the camera has been posed, so the aim ends up about
        // 14.14 units ahead on the view axis. As a child it then moves with the camera, which is
        // why cases can read the follow from either object.
        aim->setPosition({0, 0, 0});
        manager = cam->addComponent<CameraManager>();
        manager->target = target;
        manager->aim = aim;
        manager->_radiusMinFollow = 1;
        manager->_radiusMaxSpeedFollow = 3;
        manager->_radiusMaxFollow = 10;
        manager->_speedFollowMin = 1;
        manager->_speedFollowMax = 4;
        // Distances of 100 and 200 are out of reach here, and both sizes are 5, so a case that
        // wants zoom has to change the values as well as the distances.
        manager->_zoomMin = 100;
        manager->_zoomMax = 200;
        manager->_zoomMinValue = 5;
        manager->_zoomMaxValue = 5;
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    // The magnet's reach is its rayon plus the manager's _magnetArea, measured from the aim, so a
    // rayon of 0 can still pull.
    SceneObject* magnet(Vec3 at, float rayon) {
        SceneObject* o = scene.createObject("Magnet");
        o->setPosition(at);
        o->addComponent<MagnetPoint>()->rayon = rayon;
        return o;
    }
    // The second component of each corner goes to world z, since the limits lie flat on the
    // ground.
    void limits(Vec2 bottomLeft, Vec2 topRight) {
        SceneObject* bl = scene.createObject("BottomLeft");
        bl->setPosition({bottomLeft.x, 0, bottomLeft.y});
        SceneObject* tr = scene.createObject("TopRight");
        tr->setPosition({topRight.x, 0, topRight.y});
        manager->_limitCornerBottomLeft = bl;
        manager->_limitCornerTopRight = tr;
    }
    // Where the view ray through a screen point meets the ground.
    Vec3 groundAt(Vec2 screen) const {
        // A point on the ray is origin + t * direction, and y is 0 at t = -origin.y / direction.y.
        // From the middle of the screen that is 10 / 0.707, about 14.14 units. The division needs
        // a ray that isn't level, which the 45 degree pitch ensures.
        Camera::Ray r = camera->screenPointToRay(screen);
        return r.at(-r.origin.y / r.direction.y);
    }
    // Screen y grows upwards, so pixel (0, 0) is the near left corner on the ground. With the
    // starting rig it lands at about x -8.89, z -7.07: half the width is 5 * 16 / 9, and half the
    // depth is 5 / sin 45.
    Vec3 groundBottomLeft() const { return groundAt({0, 0}); }
    Vec3 groundTopRight() const { return groundAt({1280, 720}); }
    size_t errorCount(const std::string& text) { return engine.log().count(LogLevel::Error, text); }
};

void expectNear(Vec3 got, Vec3 want, float tol, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

} // namespace

// From 2 to 6 at 1.5, linear gives 2 + 4 * 1.5 = 8, while learp holds the factor at 1 and gives 6.
// At -0.5 linear gives 0 and learp stays at 2.
TEST(CameraTransitions, LearpClampsItsFactorAndLinearExtrapolates) {
    using T = CameraManager::Transitions;
    struct Case {
        T mode;
        float t, want;
    };
    const Case cases[] = {
        {T::learp, 0.25f, 3}, {T::linear, 0.25f, 3}, // inside [0, 1] both agree
        {T::learp, 1.5f, 6},  {T::linear, 1.5f, 8},  // beyond b
        {T::learp, -0.5f, 2}, {T::linear, -0.5f, 0}, // before a
        {T(7), 1.5f, 6},                             // an unknown mode behaves as learp
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraManager::Interpolate(c.mode, 2, 6, c.t), c.want)
            << int(c.mode) << " at " << c.t;
}

// The edge counts as inside: at exactly 1 unit nothing moves. The comparison is exact, so even a
// tiny drift would fail.
TEST(CameraManager, ATargetInsideTheDeadZoneOrOnItsEdgeLeavesTheCameraWhereItIs) {
    for (float d : {0.0f, 0.5f, 1.0f}) {
        Rig r;
        r.target->setPosition({0, 0, d});
        const Vec3 before = r.cam->position();
        r.frames(5);
        EXPECT_EQ(r.cam->position(), before) << "target " << d << " from the aim";
        EXPECT_EQ(r.camera->orthographicSize, 5);
    }
}

// The share of full speed is (distance - 1) / (3 - 1). At 1.5 units it is 0.25, giving 1 + 0.25 *
// 3 = 1.75 units/s. At 6 units the share is 2.5, which linear alone would turn into 8.5, so the
// expected 4 shows that the speed is capped in both modes.
TEST(CameraManager, BeyondTheDeadZoneTheAimCatchesUpFasterTheFartherTheTargetIs) {
    struct Case {
        float distance, speed;
    };
    // 1 unit/s just past the dead zone, 4 units/s from 3 units on.
    const Case cases[] = {{1.5f, 1.75f}, {2.25f, 2.875f}, {3, 4}, {6, 4}};
    for (auto mode : {CameraManager::Transitions::learp, CameraManager::Transitions::linear})
        for (const Case& c : cases) {
            Rig r;
            r.manager->_transitionFollow = mode;
            r.target->setPosition({0, 0, c.distance});
            // One frame only, because the speed depends on the distance, and that shrinks as soon
            // as the aim moves.
            r.frames(1, 0.1f);
            const Vec3 moved = r.aim->position();
            EXPECT_NEAR(moved.z, c.speed * 0.1f, 1e-4f) << c.distance;
            EXPECT_NEAR(moved.x, 0, 1e-5f);
            EXPECT_NEAR(r.cam->position().y, 10, 1e-5f) << "the camera never changes height";
        }
}

// The target is about 6.7 units away and a single step covers at most half a unit, so only the
// leash can bring the distance down to 2. It has the last word whether the speed follow or a
// magnet moved the aim.
TEST(CameraManager, TheLeashLeavesTheTargetExactlyItsRadiusFromTheAimEvenWhileMagnetsSteer) {
    for (bool withMagnet : {false, true}) {
        Rig r;
        r.manager->_radiusMaxFollow = 2;
        // A magnet beside the aim pulls it sideways, away from the line to the target.
        if (withMagnet) r.magnet({-1, 0, 0}, 0.5f);
        r.target->setPosition({3, 0, 6});
        r.frames(1, 0.1f);
        EXPECT_EQ(r.manager->currentMagnets.size(), withMagnet ? 1u : 0u);
        EXPECT_NEAR(glm::distance(r.target->position(), r.aim->position()), 2, 1e-4f) << withMagnet;
    }
}

// The centre is the mean of the target and the magnets in range. In the first case (-0.4 + 2) / 2
// = 0.8 is within 1 unit, so the aim lands on it. In the second the centre is at 1.5, so the aim
// covers 5 * 0.1 = 0.5, where the speed follow would have given 0.325.
TEST(CameraManager, MagnetsInRangePullTheAimToTheirMeanWithTheTargetAndSkipTheSpeedFollow) {
    struct Case {
        const char* what;
        Vec3 magnet;
        float rayon, area;
        Vec3 target;
        bool inRange;
        float aimX; // after one frame of 0.1 s
    };
    // In the last case the reach is 1 + 1 = 2 and the magnet is exactly 2 from the aim, which is
    // not enough. It is only 1.5 from the target, so the case also pins down that the distance is
    // taken from the aim.
    const Case cases[] = {
        {"centre within 1 unit: the aim jumps there", {-0.4f, 0, 0}, 0, 1, {2, 0, 0}, true, 0.8f},
        {"centre farther: 5 units/s towards it", {0.5f, 0, 0}, 0, 1, {2.5f, 0, 0}, true, 0.5f},
        {"a radius larger than the distance reaches with no area", {3, 0, 0}, 4, 0, {0, 0, 0}, true, 0.5f},
        {"exactly at the reach is out of range", {2, 0, 0}, 1, 1, {0.5f, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        Rig r;
        r.magnet(c.magnet, c.rayon);
        r.manager->_magnetArea = c.area;
        r.target->setPosition(c.target);
        r.frames(1, 0.1f);
        EXPECT_EQ(r.manager->currentMagnets.size(), c.inRange ? 1u : 0u) << c.what;
        expectNear(r.aim->position(), {c.aimX, 0, 0}, 1e-5f, c.what);
    }
}

TEST(CameraManager, OnlyMagnetsPresentAndSwitchedOnPull) {
    Rig r;
    SceneObject* early = r.magnet({0.5f, 0, 0}, 0);
    r.frames(1, 0.1f);
    ASSERT_EQ(r.manager->currentMagnets.size(), 1u);
    // One placed after the start is never considered; one switched off stops pulling.
    r.magnet({-0.5f, 0, 0}, 0);
    // The first frame drew the aim to 0.25, halfway between magnet and target. With the magnet
    // off, the target is inside the dead zone, so any later movement could only come from the late
    // magnet.
    early->setActive(false);
    const Vec3 before = r.cam->position();
    r.frames(3, 0.1f);
    EXPECT_TRUE(r.manager->currentMagnets.empty());
    EXPECT_EQ(r.cam->position(), before);
}

TEST(CameraManager, ZoomsOutAsTheTargetGetsFarAndBackInAsItComesClose) {
    Rig r;
    // The zoom depends on the distance between aim and target, so the aim must not close the gap.
    // The long leash on the next line is needed for the same reason.
    r.manager->_speedFollowMin = r.manager->_speedFollowMax = 0; // the aim stays put
    r.manager->_radiusMaxFollow = 100;
    r.manager->_zoomMin = 1;
    r.manager->_zoomMax = 4;
    r.manager->_zoomMaxValue = 8;
    struct Step {
        float distance, size; // the size reached after 4 s at that distance
    };
    // The steps share one rig, so each starts from the size the last one reached. At 2.5 units the
    // share is (2.5 - 1) / (4 - 1) = 0.5, giving 5 + 0.5 * 3 = 6.5. The size closes in without
    // quite arriving, hence the 4 seconds and the tolerance.
    for (Step s : {Step{6, 8}, Step{2.5f, 6.5f}, Step{0.5f, 5}}) {
        r.target->setPosition({s.distance, 0, 0});
        r.frames(240);
        EXPECT_NEAR(r.camera->orthographicSize, s.size, 0.01f) << s.distance;
    }
}

// The new size is size + (wanted - size) * 2 * dt. From 6 over 0.1 s that is 6 - 0.2 = 5.8; over
// 0.75 s the factor is 1.5, and the size passes 5 to end at 4.5.
TEST(CameraManager, EachZoomStepCoversTwiceTheFrameTimeOfTheWayWithoutClamping) {
    struct Case {
        float size, dt, want;
    };
    // Near the aim the size heads for 5; a frame longer than half a second overshoots it.
    const Case cases[] = {{6, 0.1f, 5.8f}, {4, 0.25f, 4.5f}, {6, 0.75f, 4.5f}, {5, 0.1f, 5}};
    for (const Case& c : cases) {
        Rig r;
        r.camera->orthographicSize = c.size;
        r.frames(1, c.dt);
        EXPECT_FLOAT_EQ(r.camera->orthographicSize, c.want) << c.size << " over " << c.dt;
    }
}

// At the start the view has about 3.11 units to spare on x and 2.93 on z, while the target walks
// almost 30. Each side is therefore reached early, and most of the run tests the hold.
TEST(CameraManager, TheViewStopsAtEachLimitWhileTheTargetWalksOnAndFollowsAgainOnTheWayBack) {
    struct Case {
        const char* side;
        Vec3 heading;
    };
    const Case cases[] = {
        {"left", {-1, 0, 0}}, {"right", {1, 0, 0}}, {"bottom", {0, 0, -1}}, {"top", {0, 0, 1}}};
    for (const Case& c : cases) {
        Rig r;
        r.limits({-12, -10}, {12, 10});
        r.manager->_radiusMinFollow = 0.2f;
        r.manager->_speedFollowMin = r.manager->_speedFollowMax = 6;
        r.manager->_radiusMaxFollow = 2;
        // The zoom would widen the view as the target pulls away; the hold keeps the size too.
        r.manager->_zoomMin = 0.5f;
        r.manager->_zoomMax = 2;
        r.manager->_zoomMaxValue = 7;
        float closest = 1e9f;
        for (int i = 0; i < 600; ++i) {
            r.target->setPosition(c.heading * (3.0f * float(i) / 60));
            r.frames(1);
            const Vec3 bl = r.groundBottomLeft(), tr = r.groundTopRight();
            // Checked after every frame, since a view that crossed a limit and was then pushed
            // back would look right at the end.
            ASSERT_TRUE(bl.x > -12 && bl.z > -10 && tr.x < 12 && tr.z < 10)
                << c.side << " frame " << i << ": view " << bl.x << ", " << bl.z << " to " << tr.x << ", "
                << tr.z;
            closest = std::min({closest, bl.x + 12, bl.z + 10, 12 - tr.x, 10 - tr.z});
        }
        // A step at 6 units/s is 0.1 units per frame, so a gap under 0.2 rules out a camera that
        // stops well short of the limit.
        EXPECT_LT(closest, 0.2f) << c.side << ": the view reaches the limit";
        // Walking back, the camera follows at once.
        const Vec3 held = r.cam->position();
        // Adding (0, -10, 10) to the camera position gives the aim on the ground, so the target
        // stands 3 units behind it, against the heading. That is beyond the 2 unit leash, so one
        // frame is enough for a clear move.
        r.target->setPosition(held + Vec3(0, -10, 10) - c.heading * 3.0f);
        r.frames(1);
        EXPECT_GT(glm::dot(r.cam->position() - held, -c.heading), 0.1f) << c.side;
    }
}

// The target moves 6 units/s on each axis, faster than the full follow speed of 4, so the short
// leash does the pulling. On x the view has only about 3.11 units to go before it is held.
TEST(CameraManager, AtALimitTheOtherAxisStillFollowsAndTheSizeHolds) {
    Rig r;
    r.limits({-12, -100}, {12, 100});
    r.manager->_radiusMaxFollow = 0.5f;
    r.manager->_zoomMin = 0.1f;
    r.manager->_zoomMax = 1;
    r.manager->_zoomMaxValue = 9;
    // Far to the left and ahead: the view is stopped on x while z follows the leash.
    float sizeAtOneSecond = 0, zAtOneSecond = 0;
    for (int i = 1; i <= 120; ++i) {
        r.target->setPosition({-3 - 0.1f * float(i), 0, 0.1f * float(i)});
        r.frames(1);
        ASSERT_GT(r.groundBottomLeft().x, -12) << "frame " << i;
        // By frame 60 the x axis has long been held, so the size must stay exactly as it is from
        // here on. The comma keeps both assignments under the if.
        if (i == 60) sizeAtOneSecond = r.camera->orthographicSize, zAtOneSecond = r.aim->position().z;
    }
    EXPECT_NEAR(r.aim->position().z, r.target->position().z, 0.5f) << "z follows within the leash";
    EXPECT_GT(r.aim->position().z, zAtOneSecond + 5);
    EXPECT_EQ(r.camera->orthographicSize, sizeAtOneSecond) << "the zoom step is dropped while held";
}

// Even at size 3 the view would be about 10.7 units wide, more than the 10 between the limits, so
// zooming in can't make it fit and the step is dropped. Limits crossed from the outset don't hold
// the x axis, or the camera could never move.
TEST(CameraManager, AViewWiderThanTheLimitsNeverChangesSizeButStillFollowsOnX) {
    Rig r;
    r.limits({-5, -100}, {5, 100}); // the view is about 17.8 units wide
    r.manager->_zoomMin = 0.5f;
    r.manager->_zoomMax = 2;
    r.manager->_zoomMaxValue = 3; // would zoom in
    for (int i = 1; i <= 60; ++i) {
        r.target->setPosition({0.05f * float(i) + 3, 0, 0});
        r.frames(1);
        ASSERT_EQ(r.camera->orthographicSize, 5) << "frame " << i;
    }
    EXPECT_GT(r.aim->position().x, 1);
}

// Ten frames with the same fault must log one message. Aim and target are needed to follow at all;
// without a main camera the follow still runs, so that case expects movement.
TEST(CameraManager, MissingReferencesAreReportedOnceAndSkipTheFrame) {
    struct Case {
        const char* error;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*breakIt)(Rig&);
        bool follows; // the camera still follows the target
    };
    const Case cases[] = {
        {"No aim on Camera", [](Rig& r) { r.manager->aim = nullptr; }, false},
        {"No target on Camera", [](Rig& r) { r.manager->target = nullptr; }, false},
        {"No main camera for Camera", [](Rig& r) { r.cam->setTag("Untagged"); }, true},
    };
    for (const Case& c : cases) {
        Rig r;
        c.breakIt(r);
        // 2.5 units is well past the dead zone, so a camera that stays at z -10 has skipped its
        // follow.
        r.target->setPosition({0, 0, 2.5f});
        r.frames(10);
        EXPECT_EQ(r.errorCount(c.error), 1u) << c.error;
        EXPECT_EQ(r.cam->position().z > -10, c.follows) << c.error;
    }
}

// The frames without a target must not switch the manager off for good. At 5 units the speed is
// the full 4 units/s, which makes 0.4 in 0.1 s.
TEST(CameraManager, ATargetSetLaterIsFollowedFromTheNextFrame) {
    Rig r;
    r.manager->target = nullptr;
    r.frames(2);
    SceneObject* other = r.scene.createObject("Other");
    other->setPosition({0, 0, 5});
    r.manager->target = other;
    r.frames(1, 0.1f);
    EXPECT_NEAR(r.aim->position().z, 0.4f, 1e-4f);
}

TEST(CameraManagerLevel, ABrokenSetUpIsRefusedAtLoad) {
    struct Case {
        const char* what;
        Json fields;
        const char* error; // "" when the level loads
    };
    const Json good = {{"aim", "Camera/Aim"},
                       {"target", "Target"},
                       {"_zoomMinValue", 5},
                       {"_zoomMaxValue", 7},
                       {"_limitCornerBottomLeft", "BottomLeft"},
                       {"_limitCornerTopRight", "TopRight"}};
    // Works on a copy, so one case's change can't leak into the next. A null value removes the
    // field, which is different from setting it to something invalid.
    auto with = [&](const char* key, Json value) {
        Json f = good;
        if (value.is_null())
            f.erase(key);
        else
            f[key] = value;
        return f;
    };
    // In the swapped case both fields name the same object at (10, 10), so equal corners are
    // refused too, not only reversed ones.
    const Case cases[] = {
        {"complete", good, ""},
        {"no aim", with("aim", nullptr), "field \"aim\""},
        {"a zero size", with("_zoomMaxValue", 0), "greater than 0"},
        {"corners swapped", with("_limitCornerBottomLeft", "TopRight"), "smaller x and z"},
        {"a negative leash", with("_radiusMaxFollow", -1), "0 units or more"},
    };
    for (const Case& c : cases) {
        Engine engine(test::sourceRoot());
        // The manager's fields name objects that come later in the list, so the complete case also
        // shows that references don't depend on the order of objects.
        Json level = {
            {"objects",
             {{{"name", "Camera"},
               {"tag", "MainCamera"},
               {"components", {{{"type", "Camera"}}, {{"type", "CameraManager"}, {"fields", c.fields}}}},
               {"children", {{{"name", "Aim"}}}}},
              {{"name", "Target"}},
              {{"name", "BottomLeft"}, {"position", {-10, 0, -10}}},
              {{"name", "TopRight"}, {"position", {10, 0, 10}}}}}};
        // Declared after the engine, so the scene is destroyed before the engine it was loaded
        // with.
        std::unique_ptr<Scene> s;
        std::string err = loadSceneJson(engine, level, "levels/cam.json", s);
        if (*c.error == 0)
            EXPECT_EQ(err, "") << c.what;
        else
            EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    }
}
