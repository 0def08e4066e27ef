#pragma once
// `woolvale bench`: the frame cost of the game as the flock grows, beside the bare libraries.
//
// For every flock size N it builds the bench meadow (BenchLevel) with N sheep, lets it settle, then
// times a fixed number of frames of a fixed length: the cost of a frame (behaviours, physics,
// navigation; no drawing), then, over as many further frames, the cost of drawing one with the software
// renderer at 1280 x 720. The bare baseline (BenchBareWorld) runs the same meadow straight on Bullet and
// DetourCrowd for the same frames. Memory is the resident memory (and heap) the flock adds, per sheep,
// for both. It prints one table row per size and run, and writes them as CSV when asked
// (columns: docs of BENCHMARKS.md). Nothing here asserts a target; the figures are for reading.

#include "app/BenchLevel.h"

#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

struct BenchOptions {
    std::vector<int> sheep{100, 1000, 10000}; // flock sizes, in order
    // The fixed 100 x 100 meadow, and the meadow that grows with the flock (BenchLevel).
    std::vector<BenchLevel::Series> series{BenchLevel::Series::Fixed, BenchLevel::Series::Density};
    int frames = 600;            // frames timed, for the frame and again for drawing
    int settle = 300;            // frames run before timing
    int runs = 1;                // measurements of every size
    double fps = 60;             // each frame is 1/fps seconds of game time
    unsigned long long seed = 1; // the meadow and the game's random generator
    std::string csvFile;         // "" for none
    bool bare = true;            // run the bare baseline too
    bool draw = true;            // time the drawing too
    std::vector<int> threads{1}; // the game measured at each of these thread counts (the bare world has one)
};

// Exit status: 0 on success, 2 on bad options or when the meadow cannot be built (error on stderr).
int runBench(eng::Engine& engine, const BenchOptions& options);

// Parses "100,1000,10000" (each 1 to 100,000); false on a malformed list.
bool parseSheepCounts(const std::string& text, std::vector<int>& out);
// Parses "1,2,4" (each 1 to eng::Jobs::kMaxThreads); false on a malformed list.
bool parseThreadCounts(const std::string& text, std::vector<int>& out);
// Parses "fixed,density" (either or both); false on anything else.
bool parseSeries(const std::string& text, std::vector<BenchLevel::Series>& out);

} // namespace app
