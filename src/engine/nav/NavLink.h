#pragma once
// A link between two places of the navigation mesh that are not joined by walkable ground (a jump
// down a ledge, a gap to hop over). It starts at its object's position and ends at `end`. Agents with
// autoTraverseOffMeshLink cross it in a straight line at their walking speed; the others never plan
// through it. Both ends must lie within `radius` of the mesh.

#include "engine/core/Registry.h"

namespace eng {

struct NavGeometry;

class NavLink : public Behaviour {
public:
    static void describe(ClassBuilder<NavLink>& c);

    Vec3 end{0, 0, 2};         // level data: units, the far end in the object's space; default (0, 0, 2)
    float radius = 0.5f;       // level data: units, how far each end may be from the mesh; default 0.5
    bool bidirectional = true; // level data: false allows start -> end only; default true
    int area = 0;              // level data: area number 0..14 of the link itself; default 0

    // Adds this link, in world space, to `out`.
    void addTo(NavGeometry& out) const;
};

} // namespace eng
