// Frame cost of herding: the sandbox meadow scaled up to 1,000 sheep (half of them grazing, twenty in
// the shepherd's chain, the rest waiting) with the shepherd walking a circuit. One frame of behaviours,
// physics and navigation; nothing is drawn (there is no window).

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "game/leader/MoveCharacterOnClick.h"
#include "game/leader/Whistle.h"
#include "game/sheep/Sheep.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr int kSheep = 1000;
constexpr int kGrazing = 500;
constexpr int kFollowing = 20;
constexpr float kScale = 3.5f; // the meadow's size; the sandbox's 26 x 20 becomes 91 x 70

// Scales every position and size of the sandbox's ground, walls and zones by kScale.
void scaleMeadow(eng::Json& o) {
    const std::string name = o.value("name", "");
    if (o.contains("position")) {
        o["position"][0] = o["position"][0].get<float>() * kScale;
        o["position"][2] = o["position"][2].get<float>() * kScale;
    }
    if (o.contains("components"))
        for (auto& c : o["components"])
            if (c.contains("fields") && c["fields"].contains("size") && c["fields"]["size"].is_array()) {
                c["fields"]["size"][0] = c["fields"]["size"][0].get<float>() * kScale;
                c["fields"]["size"][2] = c["fields"]["size"][2].get<float>() * kScale;
            }
    if (o.contains("scale") && name != "Main Camera") {
        o["scale"][0] = o["scale"][0].get<float>() * kScale;
        o["scale"][2] = o["scale"][2].get<float>() * kScale;
    }
    if (o.contains("children"))
        for (auto& ch : o["children"])
            scaleMeadow(ch);
}

// The sandbox with its ground scaled and a flock of kSheep, written to a scratch file.
std::string scaledSandbox() {
    eng::Json level;
    std::string err = eng::readJsonFile(fs::path(WOOLVALE_SOURCE_ROOT) / "levels" / "sandbox.json", level);
    if (!err.empty()) return "";
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f), turn(0, 360);
    eng::Json objects = eng::Json::array();
    for (auto& o : level["objects"]) {
        const std::string name = o["name"];
        if (name == "Meadow" || name == "Walls" || name == "River Current" || name == "Campfire")
            scaleMeadow(o);
        if (name == "Flock") {
            o["children"] = eng::Json::array();
            // A grid over the meadow clear of the river, 2 units apart.
            int n = 0;
            for (float z = -32; z < 32 && n < kSheep; z += 2)
                for (float x = -30; x < 43 && n < kSheep; x += 2, ++n) {
                    char id[24]; // room for any int: GCC checks the whole range
                    std::snprintf(id, sizeof id, "Sheep%04d", n);
                    o["children"].push_back({{"name", id},
                                             {"template", "sheep"},
                                             {"position", {x + jitter(rng), 0, z + jitter(rng)}},
                                             {"rotation", {0, turn(rng), 0}}});
                }
        }
        objects.push_back(o);
    }
    level["objects"] = objects;
    const fs::path file = fs::temp_directory_path() / "woolvale-herding-bench.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return "";
    std::fputs(level.dump().c_str(), f);
    std::fclose(f);
    return file.string();
}

void HerdingFrame1000Sheep(benchmark::State& state) {
    eng::Engine engine{WOOLVALE_SOURCE_ROOT};
    engine.settings().loadFile((fs::path(WOOLVALE_SOURCE_ROOT) / "assets" / "project.json").string());
    // The sprites and sounds the build generates sit beside the executable.
    engine.assets().folders.push_back(fs::read_symlink("/proc/self/exe").parent_path() / "generated");
    const std::string file = scaledSandbox();
    std::string err = file.empty() ? "cannot write the scaled sandbox" : engine.loadSceneNow(file);
    if (!err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    eng::Scene& scene = *engine.scene();
    const float dt = 1.0f / 60;
    engine.frame(dt); // everything starts

    std::vector<Sheep*> flock;
    scene.forEachObject([&](eng::SceneObject& o) {
        if (Sheep* s = o.getComponent<Sheep>()) flock.push_back(s);
    });
    eng::SceneObject* shepherd = scene.find("Shepherd");
    auto* walk = shepherd->getComponent<MoveCharacterOnClick>();
    Whistle* whistle = walk->Whitle.get();
    // Twenty places behind the shepherd instead of eight.
    eng::SceneObject* wisthle = &whistle->object();
    whistle->hotSpots.clear();
    for (int i = 0; i < kFollowing; ++i) {
        eng::SceneObject* p = scene.createObject("Spot", wisthle);
        p->setLocalPosition(eng::Vec3(float(i % 4) - 1.5f, 0, -1.0f - 0.5f * float(i / 4)));
        whistle->hotSpots.emplace_back(p);
    }
    whistle->SheepBySpot.assign(whistle->hotSpots.size(), {});
    whistle->currentSheepAttach = 0;

    // Grazing: long walks at the curve's cruising speed; waiting: not before the run is over.
    const eng::Curve longWalk({{0, 0.9f}, {1e6f, 0.9f}}, eng::Curve::Tangents::Linear);
    for (size_t i = 0; i < flock.size(); ++i) {
        Sheep* s = flock[i];
        if (int(i) < kGrazing) {
            s->SpeedPaturage = longWalk;
            s->setSt(Sheep::Statut::Pasture);
        } else {
            s->nextMovement = 1e9;
        }
    }
    // The shepherd walks a circle in the open middle of the meadow; its chain is filled at once.
    auto aim = [&](double t) {
        const float a = float(t) * 0.25f;
        walk->MoveToPosition(eng::Vec3(6 + 14 * std::cos(a), 0, 14 * std::sin(a)));
    };
    aim(0);
    for (int i = 0; i < 30; ++i)
        engine.frame(dt);
    whistle->ReleaseAllSheep(); // whoever it took on the way
    for (int i = 0; i < kFollowing; ++i) {
        Sheep* s = flock[size_t(kGrazing + i)];
        s->object().setPosition(whistle->hotSpots[size_t(i)]->position());
        whistle->SheepBySpot[size_t(i)] = s;
        ++whistle->currentSheepAttach;
        s->AttachTo(whistle->hotSpots[size_t(i)].get(), whistle, false);
    }
    for (int i = 0; i < 120; ++i) { // settle into the walk
        if (i % 30 == 0) aim(engine.time().gameTime);
        engine.frame(dt);
    }

    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) aim(engine.time().gameTime);
        engine.frame(dt);
    }
    int grazing = 0, following = 0, resting = 0;
    for (Sheep* s : flock) {
        grazing += s->st() == Sheep::Statut::Pasture;
        following += s->st() == Sheep::Statut::Follow;
        resting += s->rigidbody && s->rigidbody->isSleeping();
    }
    state.counters["bodiesAsleep"] = resting;
    state.counters["sheep"] = double(flock.size());
    state.counters["grazing"] = grazing;
    state.counters["following"] = following;
    state.counters["physicsSteps"] = engine.physicsStepsLastFrame();
}
BENCHMARK(HerdingFrame1000Sheep)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
