#pragma once
// A region of walkable (or blocking) geometry on an object, for the navigation mesh. The mesh is built
// from every enabled NavSurface of the scene's active objects when the scene loads.
//
// Each surface carries an area number (0 ordinary ground, 3 snow, 5 water, 6 mud; mask = 1 << area).
// Regions may overlap: a plane or box paints its whole footprint over what lies beneath, in scene order,
// so an area laid over a base floor later in the file wins there. A mesh paints its own triangles.
// A non-walkable plane cuts a hole; a non-walkable box or mesh is solid scenery agents walk around.

#include "engine/core/Registry.h"

#include <vector>

namespace eng {

struct NavGeometry;

// Walkable geometry lies within this many units of the origin, so the navigation grid's cell counts
// stay far inside what its integer sizes hold.
inline constexpr float kMaxNavExtent = 100000;

enum class NavShape {
    Plane, // a rectangle size.x by size.z in the object's x/z plane
    Box,   // a solid box of size, standing on nothing: its top is walked on, its sides block
    Mesh,  // triangles: `vertices` indexed three by three by `triangles`
};

class NavSurface : public Behaviour {
public:
    static void describe(ClassBuilder<NavSurface>& c);

    NavShape shape = NavShape::Plane; // level data; default Plane
    Vec3 center{0};                   // level data: units, in the object's space; default (0, 0, 0)
    Vec3 size{10, 1, 10};             // level data: units, in the object's space; default (10, 1, 10)
    int area = 0;                     // level data: 0..14; default 0 (ordinary ground)
    bool walkable = true;             // level data: false blocks instead; default true
    std::vector<Vec3> vertices;       // level data (Mesh): points in the object's space; default none
    std::vector<int> triangles;       // level data (Mesh): three vertex indices per triangle; default none

    // Adds this surface, in world space, to `out`.
    void addTo(NavGeometry& out) const;
    // "" or what is wrong with the fields.
    std::string check() const;
    // "" or why the surface, placed in the world, lies too far out for the navigation grid.
    std::string checkPlacement() const;
};

} // namespace eng
