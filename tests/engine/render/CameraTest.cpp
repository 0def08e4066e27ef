// The orthographic camera: screen and world points, rays through the screen, the main camera.

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// One row of the camera tests: the pitch, height, view size and screen that Rig turns into a real
// camera.
struct CameraCase {
    float pitch;  // degrees down from the horizon
    float height; // camera y
    float size;   // orthographic size
    Vec2 screen;  // target pixels
};

// An engine with one scene and one camera. The camera pointer belongs to the scene, so it is valid
// as long as the Rig's engine keeps that scene.
struct Rig {
    Engine engine;
    Camera* camera;
    // The y of position is ignored; the height comes from the case. The default x = 3 and z = -7
    // lie off the origin, so a transform that forgot the camera's position would fail.
    explicit Rig(const CameraCase& c, Vec3 position = {3, 0, -7}) {
        // The camera's aspect follows this size, so pixel coordinates in the tests depend on it.
        engine.input().screenSize = c.screen;
        Scene& s = engine.newScene("camera");
        SceneObject* o = s.createObject("Camera");
        o->setTag("MainCamera");
        o->setPosition({position.x, c.height, position.z});
        o->setEulerAngles({c.pitch, 0, 0});
        camera = o->addComponent<Camera>();
        camera->orthographicSize = c.size;
    }
};

// The tolerance is absolute and applies to each axis alone, for pixels as well as for world units.
void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class PitchedCamera : public ::testing::TestWithParam<CameraCase> {};

} // namespace

// Goes both ways, because a pair of functions with the same mistake in depth could still agree in
// one direction.
TEST_P(PitchedCamera, ScreenAndWorldPointsRoundTrip) {
    Rig rig(GetParam());
    Camera& cam = *rig.camera;
    const Vec2 s = GetParam().screen;
    // Corners, the centre and a fractional point, at the near plane and at two greater depths. The
    // third screen coordinate is the depth and must survive the trip as well.
    for (Vec2 p : {Vec2(0, 0), s, s * 0.5f, Vec2(s.x, 0), Vec2(13.25f, s.y * 0.8f)})
        for (float depth : {cam.nearClip, 5.0f, 40.0f}) {
            Vec3 world = cam.screenToWorldPoint({p.x, p.y, depth});
            expectNear(cam.worldToScreenPoint(world), {p.x, p.y, depth}, 2e-3f, "screen point");
        }
    for (Vec3 w : {Vec3(0, 0, 0), Vec3(-4, 1.5f, 12), Vec3(8, 0, 3)}) {
        Vec3 screen = cam.worldToScreenPoint(w);
        expectNear(cam.screenToWorldPoint(screen), w, 2e-3f, "world point");
    }
}

// The centre ray drops c.height while moving forward height / tan(pitch). With pitch 45 and height
// 12 it travels 12 units along z and lands at z = -7 + 12 = 5.
TEST_P(PitchedCamera, TheRayThroughTheScreenCentreHitsTheGroundInFrontAtTheHeightOverTheSlope) {
    const CameraCase& c = GetParam();
    Rig rig(c);
    Camera::Ray ray = rig.camera->screenPointToRay(c.screen * 0.5f);
    // A ray that does not point down would make the division below meaningless, so the test stops
    // here.
    ASSERT_LT(ray.direction.y, 0);
    // Solves origin.y + t * direction.y = 0 for the point on the ground.
    const float t = -ray.origin.y / ray.direction.y;
    const Vec3 hit = ray.at(t);
    const float expectedZ = -7 + c.height / std::tan(glm::radians(c.pitch));
    EXPECT_NEAR(hit.x, 3, 1e-3f);
    EXPECT_NEAR(hit.y, 0, 1e-3f);
    EXPECT_NEAR(hit.z, expectedZ, 1e-3f);
    // The ray starts on the near plane and runs along the view direction.
    EXPECT_NEAR(glm::dot(ray.origin - rig.camera->object().position(), rig.camera->object().forward()),
                rig.camera->nearClip, 1e-4f);
    expectNear(ray.direction, rig.camera->object().forward(), 1e-5f, "direction");
}

// Rays of an orthographic camera differ in origin, not in direction, so the distances between
// origins measure the view itself.
TEST_P(PitchedCamera, RaysAreParallelAndTheViewIsTwiceTheSizeTall) {
    const CameraCase& c = GetParam();
    Rig rig(c);
    Camera::Ray bottom = rig.camera->screenPointToRay({c.screen.x * 0.5f, 0});
    Camera::Ray top = rig.camera->screenPointToRay({c.screen.x * 0.5f, c.screen.y});
    Camera::Ray left = rig.camera->screenPointToRay({0, c.screen.y * 0.5f});
    expectNear(bottom.direction, top.direction, 1e-5f, "parallel");
    // From the bottom edge to the top edge is the full height: size 5 gives 10 units.
    EXPECT_NEAR(glm::length(top.origin - bottom.origin), 2 * c.size, 1e-3f);
    // From the left edge to the centre is half the width: 5 * 1280 / 720 is about 8.89 units.
    EXPECT_NEAR(glm::length(left.origin - rig.camera->screenPointToRay(c.screen * 0.5f).origin),
                c.size * c.screen.x / c.screen.y, 1e-3f);
    EXPECT_NEAR(rig.camera->aspect(), c.screen.x / c.screen.y, 1e-6f);
}

// The last row looks almost straight down, where the ground point lies just 20 / tan(89), about
// 0.35 units, ahead. A pitch of 0 would not fit here, as the centre ray would not meet the ground.
INSTANTIATE_TEST_SUITE_P(Pitches, PitchedCamera,
                         ::testing::Values(CameraCase{30, 10, 5, {1280, 720}},
                                           CameraCase{45, 12, 6.5f, {1920, 1080}},
                                           CameraCase{60, 8, 3, {800, 600}},
                                           CameraCase{89, 20, 10, {2400, 1080}}));

// Takes the candidates away one by one: disabling the component, changing the tag and deactivating
// the object each remove a camera from the choice. With two candidates, the one created first
// wins.
TEST(MainCamera, IsTheFirstEnabledCameraTaggedMainCamera) {
    Engine engine;
    Scene& s = engine.newScene("cameras");
    s.createObject("Other")->addComponent<Camera>(); // untagged
    SceneObject* a = s.createObject("A");
    a->setTag("MainCamera");
    Camera* first = a->addComponent<Camera>();
    SceneObject* b = s.createObject("B");
    b->setTag("MainCamera");
    Camera* second = b->addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(s), second);
    b->setTag("Untagged"); // a tag change counts at once
    EXPECT_EQ(Camera::main(s), nullptr);
    s.find("Other")->setTag("MainCamera");
    EXPECT_EQ(Camera::main(s), s.find("Other")->getComponent<Camera>());
    s.find("Other")->setActive(false);
    // The overload for the engine gives the same answer for its current scene.
    EXPECT_EQ(Camera::main(engine), nullptr);
}

// A script can name a point in the world instead of a pixel, and the main camera turns it into
// one.
TEST(MainCamera, ProjectsTheInputScriptsWorldPoints) {
    Engine engine;
    engine.input().screenSize = {1280, 720};
    Scene& s = engine.newScene("script");
    SceneObject* o = s.createObject("Camera");
    o->setTag("MainCamera");
    o->setPosition({0, 10, -10});
    o->setEulerAngles({45, 0, 0});
    Camera* cam = o->addComponent<Camera>();
    InputScript script;
    // load and feed return an error text, so an empty string means success.
    ASSERT_EQ(script.load(Json::parse(R"([{"t": 0, "event": "press", "world": [2, 0, 1]}])"), "test"), "");
    // Fed before the frame runs, so that the press is visible in that frame's input.
    ASSERT_EQ(script.feed(engine.input(), 0), "");
    engine.frame(1.0f / 60);
    ASSERT_TRUE(engine.input().pointerPressed());
    Vec3 expected = cam->worldToScreenPoint({2, 0, 1});
    EXPECT_NEAR(engine.input().pressPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(engine.input().pressPosition().y, expected.y, 1e-3f);
    // And the ray back through that pixel finds the same ground point.
    Camera::Ray r = cam->screenPointToRay(engine.input().pressPosition());
    // The same ground intersection as for the centre ray: t = -origin.y / direction.y.
    Vec3 hit = r.at(-r.origin.y / r.direction.y);
    expectNear(hit, {2, 0, 1}, 1e-3f, "ground point");
}

TEST(TransparencySorting, OrthographicUsesViewDepthAndPerspectiveTheDistanceFromTheCamera) {
    Engine engine;
    Scene& s = engine.newScene("sort");
    Camera* cam = s.createObject("Camera")->addComponent<Camera>();
    // Seen from the origin, ahead has depth 10 and distance 10. Aside has depth 9 but distance
    // sqrt(25 + 81), about 10.3, so the two modes order them differently.
    const Vec3 ahead{0, 0, 10}, aside{5, 0, 9}; // aside is nearer in depth but farther away
    EXPECT_GT(cam->sortDistance(ahead), cam->sortDistance(aside));
    cam->transparencySortMode = Camera::SortMode::Perspective;
    EXPECT_LT(cam->sortDistance(ahead), cam->sortDistance(aside));
}
