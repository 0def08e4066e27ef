// Navigation costs on a 100 x 100 level: building the mesh, one nearest-point query, and a frame of
// 1,000 agents chasing goals that move every frame.

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavigationWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Builds one seeded random level and measures three uses of it: rebuilding its mesh, looking up
// the nearest point on it, and running a crowd of agents across it. Surfaces are added to the
// scene first and the mesh is built from them afterwards, so a surface added later needs another
// rebuild. The level belongs to the engine's scene, so each benchmark keeps its engine alive for
// as long as it uses the returned navigation world.
eng::SceneObject* addSurface(eng::Scene& s, const char* name, eng::Vec3 at, eng::Vec3 size, int area,
                             eng::NavShape shape = eng::NavShape::Plane, bool walkable = true) {
    eng::SceneObject* o = s.createObject(name);
    o->setPosition(at);
    auto* n = o->addComponent<eng::NavSurface>();
    n->shape = shape;
    n->size = size;
    n->area = area;
    n->walkable = walkable;
    return o;
}

// A pasture of 100 x 100 with ponds, mud, snow, rocks and a few fences.
eng::NavigationWorld& buildLevel(eng::Engine& e) {
    eng::Scene& s = e.newScene("bench");
    addSurface(s, "Ground", {0, 0, 0}, {100, 0, 100}, 0);
    // The fixed seed gives each benchmark the same level. All placements draw from this one
    // generator, so adding or removing a draw shifts everything placed after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-45, 45), side(3, 9);
    const int areas[] = {5, 6, 3};
    for (int i = 0; i < 24; ++i)
        addSurface(s, "Patch", {at(rng), 0, at(rng)}, {side(rng), 0, side(rng)}, areas[i % 3]);
    // Half the 1.5 height is 0.75, so a rock rests on the ground; its sides come out between 1 and
    // 3.
    for (int i = 0; i < 16; ++i)
        addSurface(s, "Rock", {at(rng), 0.75f, at(rng)}, {side(rng) / 3, 1.5f, side(rng) / 3}, 0,
                   eng::NavShape::Box, false);
    for (int i = 0; i < 6; ++i)
        addSurface(s, "Fence", {at(rng), 0.5f, at(rng)}, {12, 1, 0.3f}, 0, eng::NavShape::Box, false);
    auto* w = s.system<eng::NavigationWorld>();
    std::string err = w->rebuild();
    // An empty string means success; after a failed build the timings would mean nothing.
    if (!err.empty()) std::abort();
    return *w;
}

void NavMeshBuild100x100(benchmark::State& state) {
    eng::Engine e;
    eng::NavigationWorld& w = buildLevel(e);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.rebuild());
    state.counters["polygons"] = w.mesh().polygonCount();
}
BENCHMARK(NavMeshBuild100x100)->Unit(benchmark::kMillisecond);

void NavNearestPoint(benchmark::State& state) {
    eng::Engine e;
    eng::NavigationWorld& w = buildLevel(e);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(-50, 50), up(0, 0.3f);
    std::vector<eng::Vec3> points(4096);
    for (auto& p : points)
        p = {at(rng), up(rng), at(rng)};
    size_t i = 0, found = 0;
    for (auto _ : state) {
        // The mask wraps the index because 4096 is a power of two: query 5000 reads point 904.
        // Drawing the points beforehand keeps the random generator out of the timing.
        eng::NavHit h = w.samplePosition(points[i++ & 4095], 3.0f);
        found += h.found;
        benchmark::DoNotOptimize(h);
    }
    state.counters["found"] = double(found) / double(i);
}
BENCHMARK(NavNearestPoint);

// Arg 0: agents as sheep set them (no avoidance); 1: with avoidance between agents.
void NavCrowdChase1000(benchmark::State& state) {
    eng::Engine e;
    eng::NavigationWorld& w = buildLevel(e);
    eng::Scene& s = w.scene();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-45, 45), phase(0, 6.28f);
    struct Chaser {
        eng::NavAgent* agent;
        eng::Vec3 anchor;
        float phase;
    };
    std::vector<Chaser> chasers;
    for (int i = 0; i < 1000; ++i) {
        eng::SceneObject* o = s.createObject("Sheep");
        eng::Vec3 p{at(rng), 0, at(rng)};
        o->setPosition(p);
        auto* a = o->addComponent<eng::NavAgent>();
        a->radius = 0.25f;
        a->obstacleAvoidance = state.range(0) != 0;
        chasers.push_back({a, p, phase(rng)});
    }
    const float dt = 1.0f / 60;
    auto aim = [&] {
        const float t = float(e.time().gameTime);
        for (auto& c : chasers) {
            // The random phase spreads the goals around their circles. With phase 0 a goal starts
            // 3 units along x from its anchor and, after about 3.14 s, is 3 units along z.
            const float u = c.phase + t * 0.5f; // the goal circles at 1.5 units/s
            c.agent->setDestination(c.anchor + eng::Vec3(std::cos(u) * 3, 0, std::sin(u) * 3));
        }
    };
    for (int i = 0; i < 120; ++i) { // settle into the chase
        aim();
        e.frame(dt);
    }
    for (auto _ : state) {
        // Goals depend on game time, so they are set anew before each frame; the 1,000
        // setDestination calls are part of the measured cost.
        aim();
        e.frame(dt);
    }
    int moving = 0;
    for (auto& c : chasers)
        moving += c.agent->hasPath();
    state.counters["withPath"] = moving;
}
BENCHMARK(NavCrowdChase1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
