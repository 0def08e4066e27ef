/*
 * Turns each triangle list of a mesh into world-space triangles and hands them to the frame
 * painter. paint picks a material per list and asks pieces for the object-space triangles, which
 * are cached per list because texture splitting need not be redone while mesh, tiling and offset
 * stay the same. Pose and tint are applied afresh on each paint, so moving or recolouring an
 * object leaves the cache valid.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/FramePainter.h"

#include <cmath>

namespace eng {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.base<Renderer>();
    c.field("mesh", &MeshRenderer::mesh, "mesh asset: Plane, Quad, Cube or meshes/NAME.json; default none");
    c.field("materials", &MeshRenderer::materials, "materials, inline or by name, one per triangle list");
}
ENG_REGISTER(MeshRenderer)

Material* MeshRenderer::material(int index) {
    return index >= 0 && size_t(index) < materials.size() ? &materials[size_t(index)] : nullptr;
}

int MeshRenderer::renderQueue() const {
    return materials.empty() ? 2000 : materials.front().renderQueue;
}

namespace {
// Points along one line with the first two give no normal and are skipped. In the built-in plane,
// vertices 2 to 10 lie on the first row, so vertex 11 is the first to give one. The cube fails at
// vertex 4, one unit off its first face.
bool isFlat(const std::vector<Vec3>& v) {
    if (v.size() < 4) return true;
    // The plane of the first three points that span one.
    for (size_t i = 2; i < v.size(); ++i) {
        Vec3 n = glm::cross(v[1] - v[0], v[i] - v[0]);
        float len = glm::length(n);
        if (len < 1e-6f) continue;
        n /= len;
        for (const Vec3& p : v)
            if (std::abs(glm::dot(p - v[0], n)) > 1e-4f) return false;
        return true;
    }
    return true;
}
} // namespace

const MeshRenderer::Piece& MeshRenderer::pieces(size_t submesh, const Material& m) {
    if (cache_.size() <= submesh) cache_.resize(submesh + 1);
    Piece& p = cache_[submesh];
    const Vec2 offset = m.textureOffset(kMainTexture);
    const bool textured = m.texture != nullptr;
    // The cached piece holds a shared pointer to its mesh, so a new mesh cannot reuse that address
    // and pass for the old one. Edits inside the same mesh go unnoticed.
    if (p.mesh == mesh && p.textured == textured && p.tiling == m.tiling && p.offset == offset) return p;
    p.mesh = mesh;
    p.textured = textured;
    p.tiling = m.tiling;
    p.offset = offset;
    p.local.clear();
    const Mesh& me = *mesh;
    const auto& tris = me.submeshes[submesh];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        TexVertex v[3];
        for (int k = 0; k < 3; ++k) {
            size_t i = size_t(tris[t + size_t(k)]);
            v[k].position = me.vertices[i];
            v[k].uv = me.uv.empty() ? Vec2(0) : me.uv[i] * m.tiling + offset;
            v[k].color = me.colors.empty() ? Color{} : me.colors[i];
        }
        if (textured)
            splitByTextureRepeats(v[0], v[1], v[2], p.local);
        else
            p.local.insert(p.local.end(), {v[0], v[1], v[2]});
    }
    // Judged on the whole mesh, not on this list alone.
    p.flat = isFlat(me.vertices);
    return p;
}

void MeshRenderer::paint(FramePainter& painter) {
    if (!mesh) return;
    static const Material kPlain;
    const SceneObject& o = object();
    for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
        // With two materials and three lists, list 2 takes materials[1]. The empty test must come
        // first, or size() - 1 would wrap around.
        const Material& m = materials.empty() ? kPlain : materials[std::min(s, materials.size() - 1)];
        if (m.color.a <= 0) continue;
        const Piece& p = pieces(s, m);
        world_.resize(p.local.size());
        for (size_t i = 0; i < p.local.size(); ++i) {
            const TexVertex& l = p.local[i];
            TexVertex& w = world_[i];
            w.position = o.transformPoint(l.position);
            w.uv = l.uv;
            w.color = {l.color.r * m.color.r, l.color.g * m.color.g, l.color.b * m.color.b,
                       l.color.a * m.color.a};
        }
        painter.triangles(m.texture.get(), world_, !p.flat);
    }
}

} // namespace eng
