#pragma once
// A debug walker for demo scenes: walks its object from waypoint to waypoint at a steady speed,
// turned to face where it goes (so directional billboards on it mirror), and starts over after the
// last one. It stands in for the shepherd where a scene only shows the camera and the billboards.

#include "engine/core/Registry.h"

#include <cstdint>
#include <vector>

class WaypointWalker : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<WaypointWalker>& c);

    // --- level data ---
    std::vector<eng::Ref<eng::SceneObject>> points; // the circuit, in order; default none (stands still)
    float speed = 2;                                // units/s; default 2
    bool loop = true;                               // start over after the last point; default true

    // --- run-time state ---
    int32_t next = 0; // index of the point walked to
    int32_t laps = 0; // circuits completed

    void onFrame() override;
};
