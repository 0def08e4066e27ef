// Frame cost of the camera and presentation behaviours: the camera manager among many magnets, and a
// meadow of walking billboards whose shadows cast a floor ray whenever their owner moves.
// "allocs/frame" counts heap allocations made during the measured frames.

#include "engine/core/Engine.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/LookAtCamera.h"
#include "game/camera/MagnetPoint.h"
#include "game/camera/SnapShadow.h"
#include "game/camera/WaypointWalker.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Times whole engine frames for two scenes, a camera following a target among magnets and a crowd
// of walking billboards with shadows, and reports heap allocations per frame beside the time. Each
// run builds a fresh engine and scene, adds the shared camera rig last and plays one untimed frame
// before it reads the allocation count. The count comes from the replaced global operators, so it
// covers the whole process, not just the engine.
std::atomic<long long> allocations{0};
}

// The counting allocator pairs malloc with free; GCC cannot see that through the replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, while operator new must
    // return a non-null pointer even for size zero.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

eng::SceneObject* cameraRig(eng::Scene& scene, eng::SceneObject* target) {
    eng::SceneObject* cam = scene.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 12, -12});
    cam->setEulerAngles({45, 0, 0});
    cam->addComponent<eng::Camera>();
    eng::SceneObject* aim = scene.createObject("Aim", cam);
    // setPosition works in world space even for a child, so the aim lands on the origin; from 12
    // up and 12 back, a 45 degree pitch looks straight at it.
    aim->setPosition({0, 0, 0});
    auto* m = cam->addComponent<CameraManager>();
    m->target = target;
    m->aim = aim;
    m->_radiusMinFollow = 0.5f;
    m->_radiusMaxFollow = 3;
    m->_radiusMaxSpeedFollow = 2;
    m->_speedFollowMin = 1;
    m->_speedFollowMax = 5;
    m->_zoomMinValue = 5;
    m->_zoomMaxValue = 7;
    m->_zoomMax = 3;
    m->_magnetArea = 2;
    return cam;
}

// A target walking a wide square through a field of magnets.
void BM_CameraManager_Frame(benchmark::State& state) {
    const int magnets = int(state.range(0));
    eng::Engine engine;
    eng::Scene& scene = engine.newScene("bench");
    eng::SceneObject* target = scene.createObject("Target");
    auto* walk = target->addComponent<WaypointWalker>();
    walk->speed = 4;
    for (eng::Vec3 p : {eng::Vec3(20, 0, 0), eng::Vec3(20, 0, 20), eng::Vec3(0, 0, 20), eng::Vec3(0, 0, 0)}) {
        eng::SceneObject* o = scene.createObject("P");
        o->setPosition(p);
        walk->points.emplace_back(o);
    }
    for (int i = 0; i < magnets; ++i) {
        eng::SceneObject* o = scene.createObject("Magnet");
        // Ten to a row, 2 units apart: magnet 37 stands at x 14, z 6. A hundred of them fill 0 to
        // 18 both ways, inside the walker's 20 unit square.
        o->setPosition({float(i % 10) * 2, 0, float(i / 10) * 2});
        o->addComponent<MagnetPoint>();
    }
    cameraRig(scene, target);
    engine.frame(1.0f / 60);
    const long long before = allocations.load();
    for (auto _ : state)
        engine.frame(1.0f / 60);
    // kAvgIterations divides by the iteration count: 500 allocations over 250 frames show as 2.
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// Walking sheep with billboards and floor shadows on a 100 x 100 floor.
void BM_Billboards_And_Shadows_Frame(benchmark::State& state) {
    const int sheep = int(state.range(0));
    // The resets are static calls, so what they clear is not tied to one engine; this pair keeps
    // earlier runs out, the pair at the end keeps this run out of the next.
    LookAtCamera::resetForTests();
    SnapShadow::resetForTests();
    eng::Engine engine;
    engine.settings().setLayerName(10, "Floor");
    eng::Scene& scene = engine.newScene("bench");
    eng::SceneObject* floor = scene.createObject("Floor");
    floor->setLayer(10);
    auto* mesh = floor->addComponent<eng::MeshCollider>();
    mesh->setShape(eng::MeshCollider::Shape::Plane);
    mesh->setSize({100, 0, 100});
    eng::SceneObject* a = scene.createObject("A");
    a->setPosition({-40, 0, -40});
    eng::SceneObject* b = scene.createObject("B");
    b->setPosition({40, 0, 40});
    eng::SceneObject* first = nullptr;
    for (int i = 0; i < sheep; ++i) {
        eng::SceneObject* s = scene.createObject("Sheep");
        // Twenty to a row, 4 units apart, from the corner at -40: sheep 45 stands at x -20, z -32.
        // Even 400 sheep reach only 36, well on the floor.
        s->setPosition({float(i % 20) * 4 - 40, 0, float(i / 20) * 4 - 40});
        auto* w = s->addComponent<WaypointWalker>();
        w->speed = 1 + float(i % 3);
        w->points = {a, b};
        auto* snap = s->addComponent<SnapShadow>();
        // The shadow gets no parent, unlike the body below, so the sheep's transform does not
        // carry it along.
        snap->Shadow = scene.createObject("Shadow");
        snap->Offset = {0, 0.5f, 0};
        eng::SceneObject* body = scene.createObject("Body", s);
        body->addComponent<LookAtCamera>()->extendItForDirectionalSprites = true;
        if (!first) first = s;
    }
    cameraRig(scene, first);
    engine.frame(1.0f / 60);
    const long long before = allocations.load();
    for (auto _ : state)
        engine.frame(1.0f / 60);
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
    LookAtCamera::resetForTests();
    SnapShadow::resetForTests();
}

} // namespace

// The run with no magnets is the baseline: subtract it to see what a hundred magnets add.
BENCHMARK(BM_CameraManager_Frame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Billboards_And_Shadows_Frame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
