#pragma once
// The built navigation mesh of one scene (Detour) and the queries on it: nearest point, area of a
// polygon, paths and their corners. Empty when the scene has no walkable geometry: every query then
// answers "none".

#include "engine/core/Math.h"
#include "engine/nav/NavArea.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

namespace eng {

// Answer of a nearest-point query.
struct NavHit {
    bool found = false;
    Vec3 position{0};   // the nearest mesh point (the query point when nothing was found)
    int areaMask = 0;   // 1 << area of that point; 0 when nothing was found
    float distance = 0; // from the query point to `position`
    dtPolyRef polygon = 0;
};

// A planned route: polygons from start to end, and where it ends.
struct NavRoute {
    std::vector<dtPolyRef> polygons;
    Vec3 end{0};
    bool partial = false; // the goal could not be reached; the route ends at the closest place to it
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Takes Detour mesh data (allocated with dtAlloc) and owns it from then on. "" or an error.
    std::string load(unsigned char* data, int size, int maxSearchNodes);
    void clear();
    bool empty() const { return !mesh_; }
    int polygonCount() const { return polygons_; }

    // Nearest mesh point within `maxDistance` (straight-line) of `p` among areas in `areaMask`
    // (nav::kAllAreas for all). Not found when the mesh is empty or nothing lies in reach. `hint` (the
    // polygon of an earlier answer nearby, or 0) answers at once for a point still just over it.
    NavHit nearest(const Vec3& p, float maxDistance, int areaMask = nav::kAllAreas, dtPolyRef hint = 0) const;

    // Area number of a polygon; -1 for an invalid reference.
    int areaOf(dtPolyRef polygon) const;

    // Plans from (start, startPos) to (goal, goalPos); false when no route begins at all.
    // At most `maxPolygons` polygons; a longer route is cut and reported partial.
    bool findRoute(dtPolyRef start, const Vec3& startPos, dtPolyRef goal, const Vec3& goalPos,
                   const dtQueryFilter& filter, int maxPolygons, NavRoute& out) const;

    // Whether a polygon is a link (an off-mesh connection), and its two ends seen from `from`.
    bool isLink(dtPolyRef polygon) const;
    bool linkEnds(dtPolyRef from, dtPolyRef link, Vec3& start, Vec3& end) const;

    // The corner points of the straight path from `from` to `to` through `polygons` (from first, to last).
    void corners(const Vec3& from, const Vec3& to, const dtPolyRef* polygons, int count,
                 std::vector<Vec3>& out) const;

    // Filters for agents: every area, with or without links.
    const dtQueryFilter& walkFilter(bool links) const { return links ? walkAll_ : walkNoLinks_; }

    // Polygon outlines with their areas, for debug drawing.
    struct Edge {
        Vec3 a, b;
        int area;
        bool link;
    };
    std::vector<Edge> outlines() const;

    dtNavMesh* detour() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
    dtQueryFilter walkAll_, walkNoLinks_;
    // Per tile, per polygon: the height of a level polygon (every corner and detail point at one
    // height), NaN for a sloped one. On a level polygon a point's height needs no detail triangles.
    std::vector<std::vector<float>> levelHeight_;
    // The height of `poly` straight above or below `pos`; false when `pos` lies outside its outline.
    bool heightOn(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                  float& h) const;
};

} // namespace eng
