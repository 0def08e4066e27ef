// Drawing cost of a frame of 1,000 sprites at 1280 x 720: the software renderer of headless frames
// (target: at most 16 ms a frame), and the window's renderer beside it when a display is present
// (run under xvfb-run on a machine without one).
//
//   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/rel --target
//   woolvale_bench xvfb-run -a build/rel/woolvale_bench --benchmark_filter=Sprites

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace eng;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSprites = 1000;
// A flock's tints: white, black and a few dyed wools.
const Color kWool[6] = {{1, 1, 1, 1},       {0.25f, 0.25f, 0.25f, 1}, {1, 0.6f, 0.7f, 1},
                        {0.6f, 0.8f, 1, 1}, {1, 0.9f, 0.5f, 1},       {0.7f, 1, 0.6f, 1}};

// A camera pitched like the game's over a tiled ground, with sprites of about 70 x 70 pixels spread
// over the view, each turned to the camera, a third mirrored, in six wool tints.
struct SpriteField {
    Engine engine;
    Scene* scene;
    explicit SpriteField(bool ground, int sprites = kSprites) {
        engine.input().screenSize = {float(kWidth), float(kHeight)};
        scene = &engine.newScene("bench");
        SceneObject* cam = scene->createObject("Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 8, -9});
        cam->setEulerAngles({40, 0, 0});
        cam->addComponent<Camera>()->orthographicSize = 5;
        if (ground) {
            auto* g = scene->createObject("Ground")->addComponent<MeshRenderer>();
            g->mesh = builtinMesh("Plane");
            g->object().setLocalScale({3, 1, 3});
            Material m;
            m.texture = makeTextureFromPixels(128, 128, [](int x, int y) {
                float v = ((x / 16 + y / 16) % 2) ? 0.55f : 0.7f;
                return Color{v * 0.6f, v, v * 0.5f, 1};
            });
            m.tiling = {15, 15};
            g->materials = {m};
            g->sortingOrder = -100;
        }
        auto tex = makeTextureFromPixels(128, 128, [](int x, int y) {
            float dx = x - 63.5f, dy = y - 63.5f;
            float a = std::clamp((62.0f - std::sqrt(dx * dx + dy * dy)) / 2.0f, 0.0f, 1.0f);
            return Color{1, 1, 1, a};
        });
        auto sprite = makeSprite(tex, {0, 0, 128, 128}, {0.5f, 0.5f}, 128, "disc");
        Random r(42);
        const Quat facing = cam->rotation();
        for (int i = 0; i < sprites; ++i) {
            SceneObject* o = scene->createObject("Sheep");
            o->setPosition({r.range(-8.0f, 8.0f), 0.5f, r.range(-3.0f, 9.0f)});
            o->setRotation(facing);
            if (i % 3 == 0) o->setLocalScale({-1, 1, 1});
            auto* s = o->addComponent<SpriteRenderer>();
            s->sprite = sprite;
            s->color = kWool[i % 6];
        }
    }
};

void softwareFrame(benchmark::State& state, bool ground, int sprites) {
    SpriteField field(ground, sprites);
    OffscreenFrame frame(kWidth, kHeight);
    RenderWorld* world = RenderWorld::of(*field.scene);
    for (auto _ : state) {
        world->drawInto(frame.device());
        frame.device().flush();
    }
    state.counters["blits"] = world->lastStats().blits;
    state.counters["triangles"] = world->lastStats().triangles;
}

void windowFrame(benchmark::State& state, bool software, bool ground) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    SpriteField field(ground);
    WindowOptions o;
    o.size = {float(kWidth), float(kHeight)};
    o.vsync = false;
    o.software = software;
    std::string error;
    std::shared_ptr<Window> window = Window::open(o, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    field.engine.setService<Display>(window);
    state.SetLabel(window->rendererName() + " " + std::to_string(window->gameView().w) + "x" +
                   std::to_string(window->gameView().h));
    for (auto _ : state) {
        window->pollEvents(field.engine);
        window->beginFrame();
        RenderWorld::of(*field.scene)->drawInto(window->device());
        window->endFrame(field.engine);
    }
    field.engine.unloadScene();
    field.engine.setService<Display>(nullptr);
}

} // namespace

BENCHMARK_CAPTURE(softwareFrame, Sprites1000, false, kSprites)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(softwareFrame, TiledGround, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(softwareFrame, Sprites1000OnTiledGround, true, kSprites)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowFrame, Sprites1000, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowFrame, Sprites1000OnTiledGround, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowFrame, Sprites1000Software, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowFrame, Sprites1000OnTiledGroundSoftware, true, true)->Unit(benchmark::kMillisecond);
