/*
 * Builds three meshes in code, reads others from JSON, and registers the loader for the mesh asset
 * kind. The loader asks builtinMesh first; for other names it locates and parses a file, then lets
 * readMesh fill a new Mesh key by key. readMesh ends in Mesh::check, so a mesh from a file is
 * handed out only after its list lengths and indices have been tested together. Errors travel as
 * strings, an empty one meaning success.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {

// Lays 11 x 11 vertices one unit apart, from -5 to 5. They go in row by row along x, which the
// index arithmetic below relies on.
std::shared_ptr<Mesh> makePlane() {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const int n = 10;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m->vertices.push_back({float(i) - 5.0f, 0.0f, float(j) - 5.0f});
            m->uv.push_back({float(i) / n, float(j) / n});
        }
    std::vector<int> tris;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Corner b is one step from a along x, c one row on in z, d opposite a. Cell (0, 0)
            // gives 0, 1, 11, 12 and the triangles 0 11 12 and 0 12 1; (c - a) x (d - a) points to
            // +y, the side the plane faces.
            int a = j * (n + 1) + i, b = a + 1, c = a + (n + 1), d = c + 1;
            tris.insert(tris.end(), {a, c, d, a, d, b});
        }
    m->submeshes.push_back(std::move(tris));
    return m;
}

std::shared_ptr<Mesh> makeQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The order 0 2 1, not 0 1 2, makes the cross product of the first two edges point to -z, by
    // the same winding rule as the plane.
    m->submeshes = {{0, 2, 1, 0, 3, 2}};
    return m;
}

std::shared_ptr<Mesh> makeCube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    // Each face: a centre direction and two in-face axes.
    const Vec3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                              {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    std::vector<int> tris;
    for (auto& f : faces) {
        // Taken before the insert, so it is the index of this face's first corner: 0, 4, 8 and so
        // on. Faces share no vertices, which lets each have its own uv corners; the cube ends with
        // 24 vertices and 36 indices.
        int base = int(m->vertices.size());
        Vec3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
        m->vertices.insert(m->vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
        m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Faces outwards only while v x u points along the centre direction, as in every row of
        // the table.
        tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    m->submeshes.push_back(std::move(tris));
    return m;
}

// On failure out keeps the elements read before the bad one, so callers must drop it.
template <size_t N> bool readVectors(const Json& j, std::vector<glm::vec<int(N), float>>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (auto& e : j) {
        if (!e.is_array() || e.size() != N) return false;
        glm::vec<int(N), float> v;
        for (size_t i = 0; i < N; ++i) {
            if (!e[i].is_number()) return false;
            v[int(i)] = e[i].get<float>();
        }
        out.push_back(v);
    }
    return true;
}

bool readIndices(const Json& j, std::vector<int>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (auto& e : j) {
        if (!e.is_number_integer()) return false;
        out.push_back(e.get<int>());
    }
    return true;
}

} // namespace

std::string Mesh::check() const {
    if (!uv.empty() && uv.size() != vertices.size()) return "\"uv\" must give one pair per vertex";
    if (!colors.empty() && colors.size() != vertices.size())
        return "\"colors\" must give one colour per vertex";
    for (size_t s = 0; s < submeshes.size(); ++s) {
        if (submeshes[s].size() % 3 != 0)
            return "triangle list " + std::to_string(s) + " is not a multiple of 3";
        // With 4 vertices, indices 0 to 3 pass, and 4 or -1 is reported.
        for (int i : submeshes[s])
            if (i < 0 || size_t(i) >= vertices.size())
                return "triangle list " + std::to_string(s) + " uses vertex " + std::to_string(i) + " of " +
                       std::to_string(vertices.size());
    }
    return {};
}

std::shared_ptr<Mesh> builtinMesh(const std::string& name) {
    // All three are built on the first call, whatever the name. Callers share one object per name,
    // so a change made through one pointer shows wherever that mesh is used.
    static const std::shared_ptr<Mesh> plane = makePlane(), quad = makeQuad(), cube = makeCube();
    if (name == "Plane") return plane;
    if (name == "Quad") return quad;
    if (name == "Cube") return cube;
    return nullptr;
}

// Keys absent from the object leave those lists of out as they were, so the loader passes a fresh
// Mesh.
std::string readMesh(const Json& j, Mesh& out) {
    if (!j.is_object()) return "expected a mesh object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "vertices") {
            if (!readVectors<3>(it.value(), out.vertices)) return "\"vertices\": expected [[x, y, z], ...]";
        } else if (k == "uv") {
            if (!readVectors<2>(it.value(), out.uv)) return "\"uv\": expected [[u, v], ...]";
        } else if (k == "colors") {
            std::vector<Vec4> c;
            if (!readVectors<4>(it.value(), c)) return "\"colors\": expected [[r, g, b, a], ...]";
            out.colors.clear();
            for (auto& v : c)
                out.colors.push_back({v.x, v.y, v.z, v.w});
        } else if (k == "triangles") {
            std::vector<int> t;
            if (!readIndices(it.value(), t)) return "\"triangles\": expected [i, j, k, ...]";
            // Replaces the whole set of lists, as "submeshes" does, so if both keys are given the
            // one visited later wins.
            out.submeshes = {std::move(t)};
        } else if (k == "submeshes") {
            if (!it.value().is_array()) return "\"submeshes\": expected [[i, j, k, ...], ...]";
            out.submeshes.clear();
            for (auto& s : it.value()) {
                std::vector<int> t;
                if (!readIndices(s, t)) return "\"submeshes\": expected [[i, j, k, ...], ...]";
                out.submeshes.push_back(std::move(t));
            }
        } else {
            return "unknown mesh key \"" + k + "\" (vertices, uv, colors, triangles, submeshes)";
        }
    }
    // Checked only after the loop because uv or triangles may be read before the vertices they
    // must match.
    return out.check();
}

namespace {
const AssetKindRegistrar meshKind(typeid(Mesh), "mesh",
                                  [](Engine& engine, const std::string& name,
                                     std::string& error) -> std::shared_ptr<void> {
                                      if (auto b = builtinMesh(name)) return b;
                                      auto file = engine.assets().locate("meshes/" + name + ".json");
                                      if (file.empty()) {
                                          error = "unknown mesh \"" + name + "\" (no meshes/" + name +
                                                  ".json in the asset folders; built in: "
                                                  "Plane, Quad, Cube)";
                                          return nullptr;
                                      }
                                      Json j;
                                      error = readJsonFile(file, j);
                                      if (!error.empty()) return nullptr;
                                      auto m = std::make_shared<Mesh>();
                                      error = readMesh(j, *m);
                                      if (!error.empty()) {
                                          error = file.lexically_normal().string() + ": " + error;
                                          return nullptr;
                                      }
                                      m->name = name;
                                      return m;
                                  });
} // namespace

} // namespace eng
