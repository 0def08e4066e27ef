#pragma once
// The meadow that `woolvale bench` generates: a 100 x 100 floor with a river (water with a current),
// ponds and mud patches, two pens behind send-to zones, a fixed circuit for the shepherd with
// stop-follow zones on two of its corners, and the starting places of N sheep spread over the pasture.
// The game's scene and the bare-library baseline are both built from one layout, so they hold the same
// things. Ground coordinates are x and z; the floor spans [-side/2, side/2] on both.
//
// Two series: `Fixed` keeps the 100 x 100 floor whatever the flock, so a bigger flock is a denser one;
// `Density` grows the whole layout with the flock (every length times sqrt(N / 1000)), so each sheep has
// as much ground, water and mud as in the 1,000-sheep meadow and growth is measured at the same density.

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace app {

class BenchLevel {
public:
    // A rectangle on the ground: centre and size along x and z, units.
    struct Rect {
        eng::Vec2 center{0};
        eng::Vec2 size{0};
        bool contains(float x, float z, float margin = 0) const;
    };
    // A pen: the send-to zone at its gate sends sheep to random points of the square of half-width
    // `spread` around `target`.
    struct Pen {
        Rect gate;
        eng::Vec2 target{0};
        float spread = 0;
    };
    struct SheepStart {
        eng::Vec3 position{0}; // on the floor (y = 0)
        float heading = 0;     // degrees about the up axis
    };

    enum class Series { Fixed, Density };
    static constexpr float kSide = 100;            // floor side of the fixed meadow, units
    static constexpr int kDensitySheep = 1000;     // the flock whose density the Density series keeps
    static constexpr float kWallHeight = 2;        // units
    static constexpr float kWallThickness = 1;     // units
    static constexpr float kRiverSpeed = 0.6f;     // drift of waiting sheep in the river, units/s
    static constexpr int kWhistlePlaces = 20;      // places in the shepherd's chain
    static constexpr float kCircuitArrival = 1.2f; // units of path left at which the next corner is sent

    float side = kSide;             // floor side, units
    Rect river;                     // water with a current that flows towards -z
    std::vector<Rect> ponds;        // still water
    std::vector<Rect> mud;          // mud patches
    std::vector<Pen> pens;          // behind their send-to zones
    std::vector<Rect> stopZones;    // stop-follow zones
    std::vector<eng::Vec2> circuit; // corners the shepherd walks to, in order, round and round
    eng::Vec2 shepherdStart{0};
    std::vector<SheepStart> sheep;

    // The meadow of `series` with `sheep` sheep on a jittered grid over the pasture (south of the pens),
    // jitter and headings drawn from `seed`.
    static BenchLevel generate(int sheep, uint64_t seed, Series series = Series::Fixed);
    // How much longer every length of the layout is than in the fixed meadow.
    static float scaleOf(int sheep, Series series);
    static const char* name(Series s) { return s == Series::Fixed ? "fixed" : "density"; }
};

} // namespace app
