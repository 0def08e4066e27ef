/*
 * Turns planes, boxes and triangle meshes into world-space input for building the navigation mesh.
 * The add methods transform the corners first, then derive a height range and a convex x/z
 * footprint from them, and append to the shared lists. Call order matters, because later paints
 * override earlier ones. Shapes whose footprint collapses to a line or a point get no paint.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>

namespace eng {

namespace {

Vec3 apply(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1));
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when collinear.
// For (0,0), (1,0), (1,1) it gives 1.
float cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of the x/z projections (monotone chain); degenerate inputs give fewer than 3 points.
std::vector<Vec2> footprintOf(const std::vector<Vec3>& pts) {
    std::vector<Vec2> p;
    for (auto& v : pts)
        p.emplace_back(v.x, v.z);
    std::sort(p.begin(), p.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // An unrotated box projects its eight corners onto four points. Equal points are neighbours
    // after the sort, which unique relies on.
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Zero counts as a turn to drop, so points in the middle of a straight edge are left out.
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // Walks back for the other half of the hull. The bound t keeps the pops from eating into the
    // finished first half.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The walk back ends on the starting point again, so the last entry is dropped: a square
    // leaves k at 5 and keeps 4 corners.
    h.resize(k - 1);
    return h;
}

// Needs at least one point.
std::pair<float, float> heightRange(const std::vector<Vec3>& pts) {
    float lo = pts[0].y, hi = pts[0].y;
    for (auto& v : pts)
        lo = std::min(lo, v.y), hi = std::max(hi, v.y);
    return {lo, hi};
}

} // namespace

void NavGeometry::addPlane(const Mat4& toWorld, const Vec3& center, const Vec2& size, int area,
                           bool walkable) {
    const float hx = size.x / 2, hz = size.y / 2;
    std::vector<Vec3> c = {
        apply(toWorld, center + Vec3(-hx, 0, -hz)), apply(toWorld, center + Vec3(-hx, 0, hz)),
        apply(toWorld, center + Vec3(hx, 0, hz)), apply(toWorld, center + Vec3(hx, 0, -hz))};
    // Both triangles share the diagonal c[0] to c[2] and are wound so that their normals point
    // along the frame's +y.
    triangles.push_back({c[0], c[1], c[2], area, walkable});
    triangles.push_back({c[0], c[2], c[3], area, walkable});
    auto [lo, hi] = heightRange(c);
    auto fp = footprintOf(c);
    // Non-walkable planes paint too, which cuts a hole in the floor within their footprint and
    // height range.
    if (fp.size() >= 3) paints.push_back({std::move(fp), lo, hi, area, walkable});
}

void NavGeometry::addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, int area, bool walkable) {
    std::vector<Vec3> c;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sides: i = 5 gives +x, -y, +z.
        Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        c.push_back(apply(toWorld, center + corner * size));
    }
    auto [lo, hi] = heightRange(c);
    auto fp = footprintOf(c);
    if (fp.size() < 3) return;
    // Copies the footprint, because the paint below may still need it and moves it away.
    solids.push_back({fp, lo, hi, area, walkable});
    if (walkable) paints.push_back({std::move(fp), hi, hi, area, true});
}

void NavGeometry::addMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                          const std::vector<int>& indices, int area, bool walkable) {
    // An incomplete triple at the end is ignored. The indices must lie within vertices; they are
    // not checked here.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::vector<Vec3> t = {apply(toWorld, vertices[size_t(indices[i])]),
                               apply(toWorld, vertices[size_t(indices[i + 1])]),
                               apply(toWorld, vertices[size_t(indices[i + 2])])};
        triangles.push_back({t[0], t[1], t[2], area, walkable});
        // Only walkable triangles repaint what lies under them; solid scenery just blocks.
        if (!walkable) continue;
        auto [lo, hi] = heightRange(t);
        auto fp = footprintOf(t);
        if (fp.size() >= 3) paints.push_back({std::move(fp), lo, hi, area, true});
    }
}

} // namespace eng
