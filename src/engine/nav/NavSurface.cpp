/*
 * Turns one object's plane, box or mesh into navigation geometry. check tests the fields alone and
 * is also the class's validate hook; checkPlacement tests where the object's transform puts the
 * shape, and addTo hands shape and transform to NavGeometry. The latter two call check first, so
 * malformed fields are not reported a second time and do not reach the geometry.
 */
#include "engine/nav/NavSurface.h"

#include "engine/nav/NavArea.h"
#include "engine/nav/NavGeometry.h"

#include <cmath>

namespace eng {

ENG_ENUM(NavShape, "NavShape", {{"Plane", 0}, {"Box", 1}, {"Mesh", 2}})

void NavSurface::describe(ClassBuilder<NavSurface>& c) {
    c.field("shape", &NavSurface::shape, "Plane, Box or Mesh; default Plane");
    c.field("center", &NavSurface::center, "units in the object's space; default [0, 0, 0]");
    c.field("size", &NavSurface::size,
            "units in the object's space (a plane uses x and z); default [10, 1, 10]");
    c.field("area", &NavSurface::area, "area number 0..14 (0 ground, 3 snow, 5 water, 6 mud); default 0");
    c.field("walkable", &NavSurface::walkable, "false: agents never stand here; default true");
    c.field("vertices", &NavSurface::vertices, "Mesh: [x, y, z] points in the object's space");
    c.field("triangles", &NavSurface::triangles, "Mesh: vertex indices, three per triangle");
    c.validate([](const NavSurface& s) { return s.check(); });
}
ENG_REGISTER(NavSurface)

std::string NavSurface::check() const {
    if (!nav::validArea(area))
        return "area: expected an area number 0.." + std::to_string(nav::kMaxArea) + ", got " +
               std::to_string(area);
    // Sizes must be finite, above 0 and within the extent; near refuses NaN too, since a
    // comparison with it is false.
    auto positive = [](float v) { return std::isfinite(v) && v > 0 && v <= kMaxNavExtent; };
    auto near = [](const Vec3& v) {
        return std::abs(v.x) <= kMaxNavExtent && std::abs(v.y) <= kMaxNavExtent &&
               std::abs(v.z) <= kMaxNavExtent;
    };
    const std::string most = " (at most " + std::to_string(int(kMaxNavExtent)) + " units)";
    if (!near(center))
        return "center: expected coordinates within " + std::to_string(int(kMaxNavExtent)) + " units";
    switch (shape) {
    case NavShape::Plane:
        if (!positive(size.x) || !positive(size.z)) return "size: a plane needs x and z above 0" + most;
        break;
    case NavShape::Box:
        if (!positive(size.x) || !positive(size.y) || !positive(size.z))
            return "size: a box needs x, y and z above 0" + most;
        break;
    case NavShape::Mesh:
        // An empty list is refused, and so are seven indices, say, which leave one over.
        if (triangles.empty() || triangles.size() % 3 != 0)
            return "triangles: expected vertex indices, three per triangle, got " +
                   std::to_string(triangles.size());
        // Vertices that no triangle uses are checked too, because checkPlacement transforms the
        // whole list.
        for (size_t i = 0; i < vertices.size(); ++i)
            if (!near(vertices[i]))
                return "vertices[" + std::to_string(i) + "]: expected coordinates within " +
                       std::to_string(int(kMaxNavExtent)) + " units";
        // The sign is tested before the cast to size_t, which would turn -1 into a huge number.
        for (size_t i = 0; i < triangles.size(); ++i)
            if (triangles[i] < 0 || size_t(triangles[i]) >= vertices.size())
                return "triangles[" + std::to_string(i) + "]: expected a vertex index 0.." +
                       std::to_string(int(vertices.size()) - 1) + ", got " + std::to_string(triangles[i]);
        break;
    }
    return {};
}

std::string NavSurface::checkPlacement() const {
    if (!check().empty()) return {};
    const Mat4 toWorld = object().localToWorld();
    std::vector<Vec3> points = vertices;
    // An affine transform keeps a box within the hull of its eight corners, so testing those
    // covers the whole shape. Mesh points are taken without center, matching what addTo passes on.
    if (shape != NavShape::Mesh) {
        const Vec3 half = size * 0.5f;
        points.clear();
        // Bits 0, 1 and 2 of i choose the sign on x, y and z: i = 5 gives +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            points.push_back(
                center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
    }
    for (const Vec3& p : points) {
        const Vec3 w = Vec3(toWorld * glm::vec4(p, 1));
        // The negated form also catches NaN coming out of the transform.
        for (int k = 0; k < 3; ++k)
            if (!(std::abs(w[k]) <= kMaxNavExtent))
                return "position: the surface reaches beyond " + std::to_string(int(kMaxNavExtent)) +
                       " units from the origin (the object's position and scale with the surface's center "
                       "and size)";
    }
    return {};
}

void NavSurface::addTo(NavGeometry& out) const {
    if (!check().empty()) return;
    // The matrix is read at this moment, so a later move of the object shows only after the
    // surface is added again.
    const Mat4 toWorld = object().localToWorld();
    switch (shape) {
    case NavShape::Plane:
        // The plane's z size travels in Vec2's y; size.y is not passed on.
        out.addPlane(toWorld, center, Vec2(size.x, size.z), area, walkable);
        break;
    case NavShape::Box:
        out.addBox(toWorld, center, size, area, walkable);
        break;
    case NavShape::Mesh:
        out.addMesh(toWorld, vertices, triangles, area, walkable);
        break;
    }
}

} // namespace eng
