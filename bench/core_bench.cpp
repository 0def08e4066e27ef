// Frame cost of the engine core: many behaviours with a frame step, and many without.

#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticker : eng::Behaviour {
    float acc = 0;
    void onFrame() override { acc += time().frameTime; }
};

struct Idle : eng::Behaviour {
    int unused = 0;
};

// A frame of a scene with `ticking` objects carrying a frame step and `idle` objects whose behaviour
// defines no moment at all.
void frameWith(benchmark::State& state, int ticking, int idle) {
    eng::Engine engine;
    eng::Scene& scene = engine.newScene("bench");
    for (int i = 0; i < ticking; ++i)
        scene.createObject("t")->addComponent<Ticker>();
    for (int i = 0; i < idle; ++i)
        scene.createObject("i")->addComponent<Idle>();
    engine.frame(1.0f / 60);
    for (auto _ : state)
        engine.frame(1.0f / 60);
    state.counters["behaviours"] = ticking + idle;
}

void BM_Frame_10k_FrameSteps(benchmark::State& s) {
    frameWith(s, 10000, 0);
}
void BM_Frame_10k_FrameSteps_Plus_10k_Idle(benchmark::State& s) {
    frameWith(s, 10000, 10000);
}
void BM_Frame_Empty(benchmark::State& s) {
    frameWith(s, 0, 0);
}
void BM_Frame_10k_Idle(benchmark::State& s) {
    frameWith(s, 0, 10000);
}

} // namespace

BENCHMARK(BM_Frame_Empty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_10k_Idle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_10k_FrameSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_10k_FrameSteps_Plus_10k_Idle)->Unit(benchmark::kMicrosecond);
