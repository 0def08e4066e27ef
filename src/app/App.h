#pragma once
// Shared start-up of the `woolvale` commands.

#include "engine/core/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// An engine on the content root with the project settings loaded; nullptr with `error` on failure.
std::unique_ptr<eng::Engine> makeEngine(const std::string& explicitRoot, const char* argv0,
                                        std::string& error);

struct PlayOptions {
    std::string scene = "menu"; // the game starts at its menu
    unsigned long long seed = 1;
    bool headless = false;
    std::string recordFile; // saves the seed and every input event with its frame
    bool dev = false;       // reloads the level file when it is saved
    // A recording to watch instead: its scene and seed, its input and frame lengths (`speed` times
    // faster), with state dumps as `run` takes them.
    std::string inputFile;
    double speed = 1;
    std::vector<double> dumpAt;
    std::string dumpFile;
};

// `woolvale play`: the game in a window (a headless demo when there is no display).
int play(eng::Engine& engine, const PlayOptions& options);

} // namespace app
