/*
 * Turns triangles, solid footprints, paint volumes and links into one Detour tile and loads it
 * into a NavMesh. Data runs one way through the Recast stages: voxel grid, compact grid, regions,
 * contours, polygons and their height detail. Bounds and limits are settled before the grid is
 * allocated, since its dimensions come from them. The output mesh is cleared first, so an early
 * return leaves it empty, with an error text or, when nothing is walkable, with none.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace eng {

namespace {

// Overloads on the pointer type let one deleter serve every Recast object here, so each early
// return in buildNavMesh frees the stages built so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using Owned = std::unique_ptr<T, RecastFree>;

// Detour polygons hold at most six vertices, and dtCreateNavMeshData refuses a larger nvp.
constexpr int kVertsPerPoly = 6;
// Grid cells one mesh may need (a byte or so each, several times over while building).
constexpr double kMaxGridCells = 64.0e6;

// A triangle is walkable when it faces up (either winding) no steeper than the slope limit.
bool flatEnough(const NavGeometry::Triangle& t, float cosSlope) {
    Vec3 n = glm::cross(t.b - t.a, t.c - t.a);
    float len = glm::length(n);
    // The length test comes first, so a triangle without area is refused instead of divided by
    // zero. At a 45 degree limit cosSlope is about 0.707, so a 60 degree ramp, scoring 0.5, fails.
    return len > 0 && std::abs(n.y) / len >= cosSlope;
}

void grow(float* lo, float* hi, const Vec3& p) {
    for (int i = 0; i < 3; ++i)
        lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
}

bool inside(const std::vector<Vec2>& poly, float x, float z) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[i], &b = poly[j];
        if ((a.y > z) != (b.y > z) && x < (b.x - a.x) * (z - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Fills the columns whose centres lie in the footprint with one span from bottom to top.
void addSolid(rcContext& ctx, rcHeightfield& hf, const NavGeometry::Solid& s, unsigned char area,
              int mergeThr) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (auto& p : s.footprint)
        lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y), hi[0] = std::max(hi[0], p.x),
        hi[1] = std::max(hi[1], p.y);
    // Clamped to the grid, because a footprint edge on the upper bound can give an index one past
    // the last column.
    const int x0 = std::max(0, int(std::floor((lo[0] - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, int(std::floor((hi[0] - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, int(std::floor((lo[1] - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, int(std::floor((hi[1] - hf.bmin[2]) / hf.cs)));
    const int ymin = std::max(0, int(std::floor((s.minY - hf.bmin[1]) / hf.ch)));
    // At least one cell thick, so a flat solid still leaves a span. With 0.1 cells and the grid
    // starting at -0.099, a solid from 0 to 1 fills floor(0.99) = 0 up to ceil(10.99) = 11, so its
    // top lies at 1.001.
    const int ymax = std::max(ymin + 1, int(std::ceil((s.maxY - hf.bmin[1]) / hf.ch)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            float cx = hf.bmin[0] + (x + 0.5f) * hf.cs, cz = hf.bmin[2] + (z + 0.5f) * hf.cs;
            if (inside(s.footprint, cx, cz))
                rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(ymin),
                          static_cast<unsigned short>(ymax), area, mergeThr);
        }
}

std::string tooLarge(const char* what, double count, const NavSettings& s, const char* setting = "cellSize",
                     float now = -1) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f", count);
    if (count >= 1e9) std::snprintf(shown, sizeof shown, "%.3g", count);
    return std::string("the navigation mesh needs ") + shown + " " + what +
           ", more than one mesh holds; raise navigation." + setting + " (now " +
           std::to_string(now < 0 ? s.cellSize : now) + ")";
}

} // namespace

std::string buildNavMesh(const NavGeometry& g, const NavSettings& s, NavMesh& out) {
    out.clear();
    const float cosSlope = std::cos(glm::radians(s.maxSlope));
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool anyWalkable = false;
    for (auto& t : g.triangles) {
        for (const Vec3* v : {&t.a, &t.b, &t.c}) {
            verts.insert(verts.end(), {v->x, v->y, v->z});
            grow(bmin, bmax, *v);
        }
        // Vertices are not shared: each triangle adds three, so the index count so far is also the
        // number of earlier vertices.
        const int base = int(tris.size());
        tris.insert(tris.end(), {base, base + 1, base + 2});
        // Steep or unwalkable triangles are still voxelised, with the null area, so they block
        // headroom and act as obstacles.
        const bool walk = t.walkable && flatEnough(t, cosSlope);
        areas.push_back(walk ? nav::recastArea(t.area) : RC_NULL_AREA);
        anyWalkable |= walk;
    }
    for (auto& sol : g.solids) {
        for (auto& p : sol.footprint) {
            grow(bmin, bmax, Vec3(p.x, sol.minY, p.y));
            grow(bmin, bmax, Vec3(p.x, sol.maxY, p.y));
        }
        anyWalkable |= sol.walkable;
    }
    if (!anyWalkable) return {};

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounded against the agent: headroom and radius up, climb down. With the defaults, a radius
    // of 0.3 in 0.2 cells is 1.5 and becomes 2 cells, or 0.4 units.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = int(std::max(s.minRegionArea * 4, 2.0f) / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // Room above the highest surface so agents standing there have headroom in the voxel grid.
    bmax[1] += s.agentHeight;
    // Voxel tops round up to the next cell; starting the grid just under a cell boundary keeps the
    // lowest floor (usually the main one) at its true height instead of a cell above it.
    bmin[1] -= s.cellHeight * 0.99f;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Sizes in floating point first: the grid's integer sizes would overflow long before these do.
    const double columns = (double(bmax[0]) - bmin[0]) / cfg.cs + 0.5,
                 rows = (double(bmax[2]) - bmin[2]) / cfg.cs + 0.5;
    // The negated <= refuses NaN as well. At 0.2 cells, 1000 by 1000 units needs about 25 million
    // cells and passes; 2000 by 2000 needs about 100 million and is refused.
    if (!(columns * rows <= kMaxGridCells)) return tooLarge("grid cells", columns * rows, s);
    const double layers = (double(bmax[1]) - bmin[1]) / cfg.ch + 1;
    // Recast packs span heights into a few bits; this limit also keeps the casts to unsigned short
    // in addSolid from wrapping.
    if (!(layers <= RC_SPAN_MAX_HEIGHT))
        return tooLarge("height cells", layers, s, "cellHeight", s.cellHeight);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Owned<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "out of memory for the navigation voxels";
    if (!tris.empty() && !rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(),
                                               areas.data(), int(tris.size() / 3), *hf, cfg.walkableClimb))
        return "out of memory while voxelising the walkable surfaces";
    // Where spans overlap and their tops differ by no more than walkableClimb, rcAddSpan keeps the
    // higher area number, so a walkable area wins over the null area.
    for (auto& sol : g.solids)
        addSolid(ctx, *hf, sol, sol.walkable ? nav::recastArea(sol.area) : RC_NULL_AREA, cfg.walkableClimb);

    // This filter can make spans walkable again, so it runs before the two that rule out ledges
    // and low ceilings; run later, it could bring back places they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return "out of memory for the navigation voxels";
    hf.reset();

    // Paint in order (later volumes win); holes before the erosion so agents keep clear of them too.
    for (auto& p : g.paints) {
        std::vector<float> fv;
        for (auto& v : p.footprint)
            fv.insert(fv.end(), {v.x, p.minY, v.y});
        // The range is widened by one cell below and two above because surface heights are rounded
        // to cells: at 0.1, a volume from 0 to 1 reaches from -0.1 to 1.2. Recast skips cells that
        // are already null, so a later paint cannot reopen a hole.
        rcMarkConvexPolyArea(&ctx, fv.data(), int(p.footprint.size()), p.minY - cfg.ch, p.maxY + 2 * cfg.ch,
                             p.walkable ? nav::recastArea(p.area) : RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return "out of memory while eroding the navigation mesh";
    // Regions grow from the distance field, so it is built first, and after the erosion that
    // changes which cells count.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return "out of memory while splitting the navigation mesh into regions";

    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return "out of memory while tracing the navigation mesh outlines";
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return "the navigation mesh could not be split into polygons";
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return "the navigation mesh heights could not be sampled";
    // Filtering and erosion can remove every walkable cell; that counts as an empty mesh, not as
    // an error.
    if (pmesh->npolys == 0) return {};
    // Polygon indices are 16 bits wide and 0xFFFF marks an unused corner, so the vertex count must
    // stay below it.
    if (pmesh->nverts >= 0xFFFF) return tooLarge("vertices", pmesh->nverts, s);

    // Recast reserves 0 for unwalkable cells, so area 0 travels as 1 and returns to 0 here. Query
    // filters test the flags against their masks, so the flags are derived from the restored
    // number.
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area = pmesh->areas[i] - 1; // back from Recast's numbering
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(nav::areaMask(area));
    }

    std::vector<float> linkVerts, linkRadius;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDirs;
    std::vector<unsigned int> linkIds;
    // The arrays run in parallel, one entry per link but six floats in linkVerts. The user id is
    // the index in g.links, which leads from a Detour connection back to its link.
    for (size_t i = 0; i < g.links.size(); ++i) {
        auto& l = g.links[i];
        linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        linkRadius.push_back(l.radius);
        linkFlags.push_back(static_cast<unsigned short>(nav::areaMask(l.area) | nav::kLinkFlag));
        linkAreas.push_back(static_cast<unsigned char>(l.area));
        linkDirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        linkIds.push_back(unsigned(i));
    }

    // dtCreateNavMeshData copies these arrays into one new block, so the vectors and Recast
    // objects need to live only until it returns.
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.offMeshConVerts = linkVerts.data();
    p.offMeshConRad = linkRadius.data();
    p.offMeshConFlags = linkFlags.data();
    p.offMeshConAreas = linkAreas.data();
    p.offMeshConDir = linkDirs.data();
    p.offMeshConUserID = linkIds.data();
    p.offMeshConCount = int(g.links.size());
    // World units here, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return tooLarge("polygons", pmesh->npolys, s);
    // load takes ownership of data, so it is not freed here.
    return out.load(data, size, s.maxSearchNodes);
}

} // namespace eng
