// A fixed view keeps the width it was laid out for on narrower screens, and no more than its own size on
// wider ones, following the screen as it changes; the canvas laid out over it follows the width with it.

#include "game/camera/KeepViewWidth.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenCanvas.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

struct KeepViewWidthTest : test::EngineTest {
    Scene& scene = engine.newScene("menu");
    SceneObject* cam = scene.createObject("Camera");
    Camera* camera = cam->addComponent<Camera>();

    KeepViewWidthTest() {
        cam->setTag("MainCamera");
        cam->setPosition({0, 15, -13});
        cam->setEulerAngles({50, 0, 0});
        camera->orthographicSize = 6;
    }
};

} // namespace

TEST_F(KeepViewWidthTest, TheViewGrowsOnNarrowerScreensSoItsDesignedWidthStaysInViewAndItsCanvasFollows) {
    SceneObject* ui = scene.createObject("Menu");
    auto* canvas = ui->addComponent<ScreenCanvas>();
    canvas->match = 0.5f;
    cam->addComponent<KeepViewWidth>()->canvas = ui;
    struct Case {
        Vec2 screen;
        float size;
    };
    // 16:9 as laid out, 16:10, 4:3, a phone wider than 16:9, and back to 16:9.
    for (Case c : {Case{{1280, 720}, 6}, Case{{1280, 800}, 6 * (16.0f / 9) * 800 / 1280},
                   Case{{1024, 768}, 8}, Case{{2400, 1000}, 6}, Case{{1920, 1080}, 6}}) {
        engine.input().screenSize = c.screen;
        frames(1);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f) << c.screen.x << " x " << c.screen.y;
        const bool narrower = c.screen.x / c.screen.y < 16.0f / 9 - 1e-3f;
        EXPECT_FLOAT_EQ(canvas->match, narrower ? 0 : 0.5f) << c.screen.x << " x " << c.screen.y;
        // The edges of the 16:9 view stay on screen: half its width either side of the middle.
        const Vec3 middle = camera->screenToWorldPoint({c.screen.x / 2, c.screen.y / 2, 10});
        const Vec3 right = middle + cam->right() * (6 * 16.0f / 9 - 0.01f);
        EXPECT_LE(camera->worldToScreenPoint(right).x, c.screen.x + 0.5f)
            << c.screen.x << " x " << c.screen.y;
    }
}

TEST_F(KeepViewWidthTest, WithoutACameraItSaysSoAndChangesNothing) {
    SceneObject* other = scene.createObject("NoCamera");
    other->addComponent<KeepViewWidth>();
    engine.input().screenSize = {1024, 768};
    frames(2);
    EXPECT_TRUE(loggedError("No camera on NoCamera"));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6);
}
