// Snapping to the screen's top-right corner, and the camera's perspective sorting set-up.

#include "engine/core/LevelLoader.h"
#include "engine/render/Camera.h"
#include "game/camera/ForceCamera.h"
#include "game/camera/SnapInScreenCorner.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;
using StudioWemble::Woolvale::SnapInScreenCorner;

namespace {

// A camera tagged MainCamera, at (0, 10, -10) and pitched 45 degrees, is set up before each test
// body. The corner test takes its expected position from that camera: the corner pixel on the near
// plane, then 10 units along the view. The level test leaves this scene aside and loads its own,
// since there the order of the objects matters. The sorting test adds ForceCamera to the shared
// camera and reads the mode one frame later.
struct ScreenCornerTest : test::EngineTest {
    // Members are initialised in this order, and each one uses the one above it, so they can't be
    // rearranged.
    Scene& scene = engine.newScene("menu");
    SceneObject* cam = scene.createObject("Camera");
    Camera* camera = cam->addComponent<Camera>();

    ScreenCornerTest() {
        cam->setTag("MainCamera");
        cam->setPosition({0, 10, -10});
        cam->setEulerAngles({45, 0, 0});
    }
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

} // namespace

TEST_F(ScreenCornerTest, EachEnableSnapsToTheTopRightCornerScaledToTheAspect) {
    struct Case {
        Vec2 screen;
        float scale; // twice the aspect
    };
    for (Case c : {Case{{1280, 720}, 2 * 1280.0f / 720}, Case{{800, 600}, 2 * 800.0f / 600}}) {
        // Set before the badge exists: adding the component to an active object already snaps it,
        // and no frame is run before the checks.
        engine.input().screenSize = c.screen;
        SceneObject* badge = scene.createObject("Badge");
        badge->setEulerAngles({45, 0, 0}); // turned like the camera: forward goes into the view
        badge->addComponent<SnapInScreenCorner>();
        const Vec3 corner = camera->screenToWorldPoint({c.screen.x, c.screen.y, camera->nearClip});
        expectNear(badge->position(), corner + cam->forward() * 10.0f, "position");
        expectNear(badge->localScale(), Vec3(c.scale), "scale");
        // Enabled again after the camera moved, it snaps to the new corner.
        badge->setActive(false);
        // Moved while the badge is inactive, so only the enabling on the next line can bring it to
        // the new corner.
        cam->setPosition({4, 10, -6});
        badge->setActive(true);
        const Vec3 moved = camera->screenToWorldPoint({c.screen.x, c.screen.y, camera->nearClip});
        expectNear(badge->position(), moved + cam->forward() * 10.0f, "after the camera moved");
        // Back to the start, so the second screen size begins from the same camera.
        cam->setPosition({0, 10, -10});
    }
}

TEST_F(ScreenCornerTest, ABadgeListedBeforeTheCameraInItsLevelStillFindsIt) {
    // The badge has no rotation here, so its forward is +z.
    Json level = {{"objects",
                   {{{"name", "Badge"}, {"components", {{{"type", "SnapInScreenCorner"}}}}},
                    {{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"position", {0, 10, -10}},
                     {"components", {{{"type", "Camera"}}}}}}}};
    std::unique_ptr<Scene> s;
    ASSERT_EQ(loadSceneJson(engine, level, "levels/menu.json", s), "");
    s->begin();
    // The streamed errors()[0] is evaluated only when the check fails, so an empty list is never
    // indexed.
    EXPECT_TRUE(errors().empty()) << errors()[0];
    // The near plane 0.3 in front of the camera, then 10 units on.
    EXPECT_NEAR(s->find("Badge")->position().z, -10 + 0.3f + 10, 1e-3f);
    // The unturned camera sits at height 10 and the top edge of its view is 5 above it.
    EXPECT_NEAR(s->find("Badge")->position().y, 10 + 5, 1e-3f);
}

TEST_F(ScreenCornerTest, ForceCameraSortsTransparentThingsByDistanceFromTheCamera) {
    // Guards the starting point: without it, a camera already sorting by perspective would pass
    // the check below.
    ASSERT_EQ(camera->effectiveSortMode(), Camera::SortMode::Orthographic);
    cam->addComponent<ForceCamera>();
    frames(1);
    EXPECT_EQ(camera->effectiveSortMode(), Camera::SortMode::Perspective);
    scene.createObject("NoCamera")->addComponent<ForceCamera>();
    frames(1);
    EXPECT_TRUE(loggedError("No camera on NoCamera"));
}
