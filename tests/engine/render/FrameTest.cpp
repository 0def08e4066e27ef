// Offscreen frames of small scenes: what lands on which pixel.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kSky{0.2f, 0.3f, 0.9f, 1};

std::shared_ptr<Texture> plainTexture(Color c, int side = 8) {
    return makeTextureFromPixels(side, side, [c](int, int) { return c; });
}

bool near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

::testing::AssertionResult colorIs(Color got, Color want) {
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// A camera 10 units up, pitched 45 degrees down, looking at the origin; a green ground plane.
struct SmallScene : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    OffscreenFrame frame{160, 90};

    void SetUp() override {
        engine.input().screenSize = {160, 90};
        scene = &engine.newScene("frame");
        SceneObject* cam = scene->createObject("Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 10, -10});
        cam->setEulerAngles({45, 0, 0});
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 5;
        camera->background = kSky;
        SceneObject* ground = scene->createObject("Ground");
        auto* mesh = ground->addComponent<MeshRenderer>();
        mesh->mesh = builtinMesh("Plane");
        Material m;
        m.texture = plainTexture(kGreen);
        mesh->materials = {m};
    }

    SpriteRenderer* sprite(const std::string& name, Vec3 at, std::shared_ptr<Texture> tex, int order = 0) {
        SceneObject* o = scene->createObject(name);
        o->setPosition(at);
        o->setRotation(camera->object().rotation()); // faces the camera
        auto* r = o->addComponent<SpriteRenderer>();
        r->sprite = makeSprite(tex, {0, 0, tex->width, tex->height}, {0.5f, 0.5f}, float(tex->width), name);
        r->sortingOrder = order;
        return r;
    }

    // The frame's pixel where a world point lands.
    Color at(Vec3 world) {
        Vec3 s = camera->worldToScreenPoint(world);
        return frame.pixel(int(s.x), int(s.y));
    }

    void draw() { RenderWorld::of(*scene)->drawInto(frame.device()); }
};

} // namespace

TEST_F(SmallScene, ShowsTheSpriteOverTheGroundAndTheSkyBeyondIt) {
    sprite("Sheep", {0, 0.5f, 0}, plainTexture(kRed));
    draw();
    EXPECT_TRUE(colorIs(at({0, 0.5f, 0}), kRed)) << "sprite centre";
    EXPECT_TRUE(colorIs(at({-3, 0, -1}), kGreen)) << "ground to the left";
    EXPECT_TRUE(colorIs(at({2, 0, 2}), kGreen)) << "ground behind";
    // The plane ends at z = 5; the top of the view looks past it.
    EXPECT_TRUE(colorIs(frame.pixel(80, 88), kSky)) << "sky";
}
