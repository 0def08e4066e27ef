#pragma once
// What the navigation mesh is built from, in world space: triangles, painted area volumes and links.
// The scene's NavSurface and NavLink components fill it; tests and benchmarks may fill it directly.

#include "engine/core/Math.h"

#include <vector>

namespace eng {

struct NavGeometry {
    // Triangles that are rasterised one by one (planes and meshes).
    struct Triangle {
        Vec3 a, b, c;
        int area;      // 0..14
        bool walkable; // false: a surface agents never stand on
    };
    // A solid column of voxels under a convex footprint (boxes): nothing is walkable inside it.
    struct Solid {
        std::vector<Vec2> footprint; // convex, x/z, any winding
        float minY, maxY;
        int area;
        bool walkable; // whether the top may be walked on
    };
    // Paints the area of the mesh's floor inside a convex footprint and a height range, in order,
    // so a later volume overrides an earlier one. A non-walkable volume cuts a hole.
    struct Paint {
        std::vector<Vec2> footprint;
        float minY, maxY;
        int area;
        bool walkable;
    };
    // A link (off-mesh connection) between two points of the mesh.
    struct Link {
        Vec3 start, end;
        float radius;
        bool bidirectional;
        int area;
    };

    std::vector<Triangle> triangles;
    std::vector<Solid> solids;
    std::vector<Paint> paints;
    std::vector<Link> links;

    // Adds a rectangle of size x by z centred at `center` in the frame `toWorld` (a walkable plane
    // paints its own footprint too).
    void addPlane(const Mat4& toWorld, const Vec3& center, const Vec2& size, int area, bool walkable);
    // Adds a solid box of `size` centred at `center` in `toWorld` (its top painted when walkable).
    void addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, int area, bool walkable);
    // Adds triangles given as vertex triples (indices into `vertices`), each painting its footprint.
    void addMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                 int area, bool walkable);
};

} // namespace eng
