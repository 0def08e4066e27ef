#pragma once
// Builds a navigation mesh from world-space geometry with Recast: voxelise, paint the area volumes in
// order, keep agentRadius away from edges, split into polygons, hand the result to Detour.

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSettings.h"

#include <string>

namespace eng {

// Replaces `out` with the mesh of `geometry`. Geometry with nothing walkable gives an empty mesh and no
// error; "" or an error (a level too large for one mesh at this cell size, say).
std::string buildNavMesh(const NavGeometry& geometry, const NavSettings& settings, NavMesh& out);

} // namespace eng
