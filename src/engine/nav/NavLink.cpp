/*
 * Describes the link's level data with its checks, and appends the link to the navigation geometry
 * with both ends in world space.
 */
#include "engine/nav/NavLink.h"

#include "engine/nav/NavArea.h"
#include "engine/nav/NavGeometry.h"

#include <cmath>

namespace eng {

void NavLink::describe(ClassBuilder<NavLink>& c) {
    c.field("end", &NavLink::end, "units, the far end in the object's space; default [0, 0, 2]");
    c.field("radius", &NavLink::radius, "units, how far each end may lie from the mesh; default 0.5");
    c.field("bidirectional", &NavLink::bidirectional, "false: only from the object to the end; default true");
    c.field("area", &NavLink::area, "area number 0..14 of the link; default 0");
    c.validate([](const NavLink& l) -> std::string {
        if (!nav::validArea(l.area))
            return "area: expected an area number 0.." + std::to_string(nav::kMaxArea) + ", got " +
                   std::to_string(l.area);
        // The finite test comes along because infinity would pass a plain comparison with 0.
        if (!std::isfinite(l.radius) || l.radius <= 0) return "radius: expected units above 0";
        return {};
    });
}
ENG_REGISTER(NavLink)

void NavLink::addTo(NavGeometry& out) const {
    // Repeats the checks, since the public fields can change after validation; such a link is left
    // out without an error. Written as !(radius > 0), the test also rejects NaN.
    if (!nav::validArea(area) || !(radius > 0)) return;
    out.links.push_back({object().position(), object().transformPoint(end), radius, bidirectional, area});
}

} // namespace eng
