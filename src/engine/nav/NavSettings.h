#pragma once
// Build and run settings of the navigation mesh: the "navigation" section of assets/project.json,
// which a level file may override key by key with its own top-level "navigation" section.

#include "engine/core/Codec.h"

#include <string>

namespace eng {

struct NavSettings {
    float cellSize = 0.2f;      // units; horizontal voxel size. Smaller is finer and slower to build
    float cellHeight = 0.1f;    // units; vertical voxel size
    float agentRadius = 0.3f;   // units; the mesh keeps this far from walls and edges
    float agentHeight = 1.0f;   // units; least headroom for a walkable place
    float maxClimb = 0.4f;      // units; highest step an agent walks up
    float maxSlope = 45;        // degrees; steepest walkable slope
    float minRegionArea = 0.5f; // square units; smaller isolated patches are dropped
    float maxEdgeLength = 12;   // units; longest polygon edge along walls (0 = no limit)
    float snapDistance = 5;     // units; how far agents and destinations are moved onto the mesh
    float maxAgentStep = 0.1f;  // seconds; longest step the agents simulate (longer frames are split)
    int maxSearchNodes = 2048;  // nodes of one path search (bounds the cost of one path)
};

// Applies the keys of `j` (an object) over `out`. Returns "" or an error naming the key and what it
// expects, prefixed by `where` (for example "assets/project.json: \"navigation.cellSize\"").
std::string applyNavSettings(const Json& j, NavSettings& out, const std::string& where);

} // namespace eng
