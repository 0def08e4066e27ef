// Trigger zones on one object: one game second (50 physics steps) of a body resting inside N trigger
// colliders that all sit on one object with a listening behaviour. The cost grows linearly with N.
//
//   build/rel/woolvale_bench --benchmark_filter=TriggersOnOneObject

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

namespace {

struct Counter : eng::Behaviour {
    long touches = 0;
    void onTriggerEnter(eng::Collider&) override { ++touches; }
    void onTriggerStay(eng::Collider&) override { ++touches; }
};

void TriggersOnOneObject(benchmark::State& state) {
    const int n = int(state.range(0));
    eng::Engine engine;
    eng::Scene& scene = engine.newScene("triggers");
    eng::SceneObject* zone = scene.createObject("Zone");
    for (int i = 0; i < n; ++i) {
        auto* c = zone->addComponent<eng::BoxCollider>();
        c->setSize(eng::Vec3(2));
        c->setTrigger(true);
    }
    auto* counter = zone->addComponent<Counter>();
    eng::SceneObject* ball = scene.createObject("Ball");
    ball->setLocalPosition(eng::Vec3(0.5f, 0, 0));
    ball->addComponent<eng::SphereCollider>()->setRadius(0.5f);
    ball->addComponent<eng::PhysicsBody>()->setUseGravity(false);
    engine.frame(0.02f);
    for (auto _ : state) {
        for (int step = 0; step < 50; ++step)
            engine.frame(0.02f);
        benchmark::DoNotOptimize(counter->touches);
    }
    state.SetComplexityN(n);
}
BENCHMARK(TriggersOnOneObject)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
