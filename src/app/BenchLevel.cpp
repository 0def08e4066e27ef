/*
 * Computes the meadow's layout as plain numbers, without touching a scene. generate() writes down
 * the fixed 100-unit layout, multiplies it by the factor from scaleOf() when that is not 1, then
 * spreads the flock over the equally scaled pasture. The same arguments give the same layout, as
 * the seed is the sole source of chance.
 */
#include "app/BenchLevel.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Sheep start south of this line, clear of the pens and their gates.
constexpr float kPastureNorth = 33;
constexpr float kPastureSouth = -48;
constexpr float kPastureHalfWidth = 48;
constexpr float kSheepDiameter = 0.7f; // the template's collider

} // namespace

bool BenchLevel::Rect::contains(float x, float z, float margin) const {
    return std::abs(x - center.x) <= size.x * 0.5f + margin &&
           std::abs(z - center.y) <= size.y * 0.5f + margin;
}

float BenchLevel::scaleOf(int sheep, Series series) {
    // An empty flock also gets factor 1. In the Density series 4,000 sheep give sqrt(4) = 2, so a
    // floor of side 200.
    if (series == Series::Fixed || sheep <= 0) return 1;
    return std::sqrt(float(sheep) / float(kDensitySheep));
}

BenchLevel BenchLevel::generate(int sheep, uint64_t seed, Series series) {
    BenchLevel l;
    const float k = scaleOf(sheep, series);
    l.side = kSide * k;
    l.river = {{-30, 0}, {4, kSide}};
    l.ponds = {{{18, 12}, {10, 7}}, {{-8, -30}, {6, 6}}};
    l.mud = {{{5, -20}, {8, 6}}, {{30, -5}, {6, 9}}, {{-15, 20}, {9, 5}}, {{38, 28}, {7, 5}}};
    l.pens = {{{{-25, 37}, {6, 3}}, {-25, 44}, 3}, {{{25, 37}, {6, 3}}, {25, 44}, 3}};
    // A loop that crosses the river twice, skirts a pond and walks through two mud patches.
    l.circuit = {{-38, -22}, {30, -22}, {30, 22}, {-38, 22}};
    l.stopZones = {{{30, 22}, {6, 6}}, {{-38, -22}, {6, 6}}};
    l.shepherdStart = {-36, -20};
    if (k != 1) {
        auto grow = [k](Rect& r) { r = {r.center * k, r.size * k}; };
        grow(l.river);
        for (auto* list : {&l.ponds, &l.mud, &l.stopZones})
            for (Rect& r : *list)
                grow(r);
        for (Pen& p : l.pens) {
            grow(p.gate);
            p.target *= k;
            p.spread *= k;
        }
        for (eng::Vec2& c : l.circuit)
            c *= k;
        l.shepherdStart *= k;
    }

    if (sheep <= 0) return l;
    // A jittered grid: one sheep per cell, never overlapping its neighbours.
    const float width = 2 * kPastureHalfWidth * k, depth = (kPastureNorth - kPastureSouth) * k;
    // For 1,000 sheep at k = 1 the cell is sqrt(96 * 81 / 1000) = 2.79, giving 34 columns and,
    // rounded up, 30 rows: 1,020 cells, the last 20 empty.
    const float cell = std::sqrt(width * depth / float(sheep));
    const int columns = std::max(1, int(std::floor(width / cell)));
    const int rows = (sheep + columns - 1) / columns;
    const float dx = width / float(columns), dz = depth / float(rows);
    // Two neighbours jittered towards each other still keep their centres a sheep's diameter
    // apart: dx = 2.82 allows 1.06 either way.
    const float jitterX = std::max(0.0f, (dx - kSheepDiameter) * 0.5f);
    const float jitterZ = std::max(0.0f, (dz - kSheepDiameter) * 0.5f);
    eng::Random random(seed);
    l.sheep.reserve(size_t(sheep));
    for (int i = 0; i < sheep; ++i) {
        const int column = i % columns, row = i / columns;
        const float x =
            -kPastureHalfWidth * k + (float(column) + 0.5f) * dx + random.range(-jitterX, jitterX);
        // The draws run x, z, heading for each sheep; another order would change the flock a seed
        // gives.
        const float z = kPastureSouth * k + (float(row) + 0.5f) * dz + random.range(-jitterZ, jitterZ);
        l.sheep.push_back({{x, 0, z}, random.range(0.0f, 360.0f)});
    }
    return l;
}

} // namespace app
