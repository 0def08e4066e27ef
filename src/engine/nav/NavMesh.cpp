/*
 * Wraps a Detour mesh and its query: load takes over built tile data, and the other methods look
 * up points, routes, corners and outlines on it. Callers usually turn a position into a polygon
 * with nearest, pass two such polygons to findRoute, and give the resulting corridor to corners
 * for the actual bends. Loading also records the height of flat ground polygons, which lets
 * nearest answer quickly when the caller hints at the polygon it stood on. Without a loaded mesh
 * the lookups report a miss or return nothing.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace eng {

namespace {

// Keeps the polygon point closest (in straight-line distance) to a query point.
class NearestCollector : public dtPolyQuery {
public:
    // Keeps the pointer, not a copy: the query point must outlive the collector.
    NearestCollector(const dtNavMeshQuery& q, const float* p) : query_(q), p_(p) {}
    // Detour may deliver the polygons of one search in several batches, so the best result is
    // carried from call to call.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float c[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], p_, c, nullptr))) continue;
            float d = dtVdistSqr(p_, c);
            if (d < bestSq) {
                bestSq = d;
                best = refs[i];
                dtVcopy(point, c);
            }
        }
    }
    // Needed before the collector is used for a second search, or the first search's best would
    // still compete.
    void reset() {
        bestSq = INFINITY;
        best = 0;
    }
    float bestSq = INFINITY;
    dtPolyRef best = 0;
    float point[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query_;
    const float* p_;
};

// The low 16 bits become the include flags, so a mask of areas 0 and 3 is 1 + 8 = 9. A polygon
// passes when it shares at least one bit with the mask.
dtQueryFilter maskFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    f.setExcludeFlags(0);
    return f;
}

// Most queries come from agents standing on the mesh: try a small box first, which is exact whenever
// it already holds a point closer than its half size.
constexpr float kNearBox = 0.5f;
// How far above or below its hinted polygon a point may be for the hint to answer alone (units); well
// under the headroom that separates two layers of the mesh.
constexpr float kHintReach = 0.25f;

} // namespace

NavMesh::NavMesh() {
    walkAll_.setIncludeFlags(0xFFFF);
    walkNoLinks_.setIncludeFlags(0xFFFF);
    // Bit 15 marks links; excluding it overrides the full include mask above.
    walkNoLinks_.setExcludeFlags(nav::kLinkFlag);
}

NavMesh::~NavMesh() {
    clear();
}

void NavMesh::clear() {
    // The query goes first because it refers to the mesh.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
    levelHeight_.clear();
}

std::string NavMesh::load(unsigned char* data, int size, int maxSearchNodes) {
    // Drops the old mesh even if the new data then fails to load. Polygon references taken from it
    // must not be used afterwards.
    clear();
    mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA a mesh that loads successfully owns the data and frees it with
    // itself, so the caller must not.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        if (mesh_)
            dtFreeNavMesh(mesh_);
        else
            dtFree(data);
        mesh_ = nullptr;
        return "the navigation mesh data could not be loaded";
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, maxSearchNodes))) {
        clear();
        return "the navigation query could not be set up";
    }
    // The const pointer selects Detour's public getTile; the non-const overload is private.
    const dtNavMesh* m = mesh_;
    levelHeight_.resize(size_t(m->getMaxTiles()));
    for (int t = 0; t < m->getMaxTiles(); ++t)
        if (const dtMeshTile* tile = m->getTile(t); tile && tile->header) {
            polygons_ += tile->header->polyCount;
            std::vector<float>& level = levelHeight_[size_t(t)];
            // NaN means "no single height known" and sends heightOn to Detour's own lookup. Links
            // and uneven polygons keep it.
            level.assign(size_t(tile->header->polyCount), std::numeric_limits<float>::quiet_NaN());
            for (int i = 0; i < tile->header->polyCount; ++i) {
                const dtPoly& poly = tile->polys[i];
                if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
                const float y = tile->verts[poly.verts[0] * 3 + 1];
                bool flat = true;
                for (int k = 1; k < poly.vertCount && flat; ++k)
                    flat = tile->verts[poly.verts[k] * 3 + 1] == y;
                // The detail mesh can add vertices that rise or dip between level corners, so
                // these must match as well. The comparison is exact, as the stored height replaces
                // the real lookup.
                if (tile->detailMeshes) {
                    const dtPolyDetail& pd = tile->detailMeshes[i];
                    for (unsigned k = 0; k < pd.vertCount && flat; ++k)
                        flat = tile->detailVerts[(pd.vertBase + k) * 3 + 1] == y;
                }
                if (flat) level[size_t(i)] = y;
            }
        }
    return {};
}

// Returns the closest mesh point within maxDistance, measured in three dimensions. A miss leaves
// found unset and the position at p. The hint is merely a shortcut: if it is outdated, filtered
// out or too far away, the normal search runs.
NavHit NavMesh::nearest(const Vec3& p, float maxDistance, int areaMask, dtPolyRef hint) const {
    NavHit hit;
    hit.position = p;
    // Negated so that a NaN distance is refused along with negative ones.
    if (!query_ || areaMask == 0 || !(maxDistance >= 0)) return hit;
    // A filter is costly to make (a cost per area): only a mask other than "all" gets its own.
    std::optional<dtQueryFilter> masked;
    if (areaMask != nav::kAllAreas) masked.emplace(maskFilter(areaMask));
    const dtQueryFilter& filter = masked ? *masked : walkAll_;
    const float* pos = &p.x;
    if (hint) {
        // Straight above or below a polygon and this close to it, no other polygon can be nearer:
        // layers of the mesh lie at least an agent's height apart.
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        float h = 0;
        // The order matters: tile and poly are set only once the reference has been accepted, and
        // h only once heightOn succeeds.
        if (dtStatusSucceed(mesh_->getTileAndPolyByRef(hint, &tile, &poly)) &&
            poly->getType() == DT_POLYTYPE_GROUND && (poly->flags & filter.getIncludeFlags()) &&
            !(poly->flags & filter.getExcludeFlags()) && heightOn(hint, tile, poly, pos, h) &&
            std::abs(h - p.y) <= std::min(kHintReach, maxDistance)) {
            hit.found = true;
            // x and z stay as they are, so the distance is purely vertical: p.y = 2.1 over a
            // polygon at 2.0 gives 0.1.
            hit.position = Vec3(p.x, h, p.z);
            hit.distance = std::abs(h - p.y);
            hit.polygon = hint;
            hit.areaMask = nav::areaMask(poly->getArea());
            return hit;
        }
    }
    NearestCollector near(*query_, pos);
    const float small = std::min(kNearBox, maxDistance);
    float ext[3] = {small, small, small};
    query_->queryPolygons(pos, ext, &filter, &near);
    // The small box is conclusive only within its half size. With 0.5, a point at 0.3 is final,
    // but one at 0.6 towards a corner is not, since another at 0.55 could lie just outside a face;
    // then the search repeats with the full distance.
    if (!(near.best && near.bestSq <= small * small) && maxDistance > small) {
        ext[0] = ext[1] = ext[2] = maxDistance;
        near.reset();
        query_->queryPolygons(pos, ext, &filter, &near);
    }
    // The box reaches further at its corners than maxDistance, and a polygon touching it may have
    // its closest point outside, so the true distance is tested here.
    if (!near.best || near.bestSq > maxDistance * maxDistance) return hit;
    hit.found = true;
    hit.position = Vec3(near.point[0], near.point[1], near.point[2]);
    hit.distance = std::sqrt(near.bestSq);
    hit.polygon = near.best;
    hit.areaMask = nav::areaMask(areaOf(near.best));
    return hit;
}

// Gives the height of the polygon at pos, or false when pos is not above or below it. The
// reference must be valid and belong to tile and poly, and a mesh must be loaded.
bool NavMesh::heightOn(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                       float& h) const {
    unsigned salt = 0, it = 0, ip = 0;
    mesh_->decodePolyId(ref, salt, it, ip);
    const float level = it < levelHeight_.size() && ip < levelHeight_[it].size()
                            ? levelHeight_[it][ip]
                            : std::numeric_limits<float>::quiet_NaN();
    if (std::isnan(level)) return dtStatusSucceed(query_->getPolyHeight(ref, pos, &h));
    // As Detour answers, without its walk over the detail triangles: inside the outline, the one height.
    if (!std::isfinite(pos[0]) || !std::isfinite(pos[1]) || !std::isfinite(pos[2])) return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int k = 0; k < poly->vertCount; ++k)
        dtVcopy(&verts[k * 3], &tile->verts[poly->verts[k] * 3]);
    // Compares x and z only; the caller judges the vertical gap.
    if (!dtPointInPolygon(pos, verts, poly->vertCount)) return false;
    h = level;
    return true;
}

// Returns -1 for an invalid reference or when no mesh is loaded, which cannot be confused with
// area 0.
int NavMesh::areaOf(dtPolyRef polygon) const {
    unsigned char area = 0;
    if (!mesh_ || dtStatusFailed(mesh_->getPolyArea(polygon, &area))) return -1;
    return area;
}

// Fills out with the polygons from start to goal and returns true for a partial route as well, so
// callers must look at out.partial.
bool NavMesh::findRoute(dtPolyRef start, const Vec3& startPos, dtPolyRef goal, const Vec3& goalPos,
                        const dtQueryFilter& filter, int maxPolygons, NavRoute& out) const {
    // Sized to the limit so that Detour can write straight into it; trimmed to the real length
    // further down.
    out.polygons.resize(size_t(std::max(1, maxPolygons)));
    int n = 0;
    if (!query_) return false;
    // Open ground: when the goal is in plain sight the straight line is the path (and a better corridor
    // than the search's, which measures between polygon edge midpoints).
    float t = 0, normal[3];
    dtStatus st = query_->raycast(start, &startPos.x, &goalPos.x, &filter, &t, normal, out.polygons.data(),
                                  &n, int(out.polygons.size()));
    // Detour reports FLT_MAX when the ray meets no wall. The ray ignores height, so it may end on
    // another storey below or above the goal; the last polygon must therefore be the goal itself.
    const bool clear = dtStatusSucceed(st) && !(st & DT_BUFFER_TOO_SMALL) && t == FLT_MAX && n > 0 &&
                       out.polygons[size_t(n - 1)] == goal;
    // The search overwrites whatever the ray left in the buffer and in n.
    if (!clear)
        st = query_->findPath(start, goal, &startPos.x, &goalPos.x, &filter, out.polygons.data(), &n,
                              int(out.polygons.size()));
    if (dtStatusFailed(st) || n == 0) {
        out.polygons.clear();
        return false;
    }
    out.polygons.resize(size_t(n));
    // Detour succeeds with the best corridor it has when the goal is out of reach or the buffer is
    // full; a last polygon other than the goal gives this away.
    out.partial = out.polygons.back() != goal;
    out.end = goalPos;
    if (out.partial) {
        float c[3];
        // A partial route ends at the point of its last polygon closest to the goal. If that
        // lookup fails, the end stays at the goal position.
        if (dtStatusSucceed(query_->closestPointOnPoly(out.polygons.back(), &goalPos.x, c, nullptr)))
            out.end = Vec3(c[0], c[1], c[2]);
    }
    return true;
}

bool NavMesh::isLink(dtPolyRef polygon) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    return mesh_ && dtStatusSucceed(mesh_->getTileAndPolyByRef(polygon, &tile, &poly)) &&
           poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
}

// A link can be entered from either side: `from` is the polygon before it on the route and decides
// which end is reported as start.
bool NavMesh::linkEnds(dtPolyRef from, dtPolyRef link, Vec3& start, Vec3& end) const {
    return mesh_ && dtStatusSucceed(mesh_->getOffMeshConnectionPolyEndPoints(from, link, &start.x, &end.x));
}

// Pulls the corridor tight into its turning points, including both ends. The polygons must be
// connected and in walking order, as findRoute returns them.
void NavMesh::corners(const Vec3& from, const Vec3& to, const dtPolyRef* polygons, int count,
                      std::vector<Vec3>& out) const {
    out.clear();
    if (!query_ || count <= 0) return;
    // Bounds the stack buffer; a path with more corners is cut off after 256.
    constexpr int kMax = 256;
    float pts[kMax * 3];
    int n = 0;
    query_->findStraightPath(&from.x, &to.x, polygons, count, pts, nullptr, nullptr, &n, kMax);
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
}

std::vector<NavMesh::Edge> NavMesh::outlines() const {
    std::vector<Edge> edges;
    if (!mesh_) return edges;
    const dtNavMesh* m = mesh_;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            const int area = poly.getArea();
            // A link has just two vertices, so it gives one segment and skips the edge loop.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
                const float* a = &tile->verts[poly.verts[0] * 3];
                const float* b = &tile->verts[poly.verts[1] * 3];
                edges.push_back({Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]), area, true});
                continue;
            }
            for (int j = 0; j < poly.vertCount; ++j) {
                // A shared inner edge is drawn once, by the lower-numbered polygon.
                if (poly.neis[j] && !(poly.neis[j] & DT_EXT_LINK) && int(poly.neis[j]) - 1 < i) continue;
                const float* a = &tile->verts[poly.verts[j] * 3];
                // The modulo closes the outline from the last vertex back to the first.
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                edges.push_back({Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]), area, false});
            }
        }
    }
    return edges;
}

} // namespace eng
