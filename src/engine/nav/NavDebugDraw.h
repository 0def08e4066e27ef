#pragma once
// Debug drawing of navigation for the development view: the mesh's polygon outlines coloured by area,
// and each agent's path.

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

#include <vector>

namespace eng {

class DebugDraw;
class NavAgent;

// The colour that shows an area (ground green, snow white, water blue, mud brown, links magenta).
Color navAreaColor(int area, bool link = false);

// Adds lines shown for the current frame only.
void drawNavMesh(const std::vector<NavMesh::Edge>& outline, DebugDraw& draw, double now);
void drawNavPath(const NavAgent& agent, DebugDraw& draw, double now);

} // namespace eng
