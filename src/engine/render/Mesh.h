#pragma once
// Mesh: triangles for ground and level geometry. Assets are assets/meshes/NAME.json:
//   {"vertices": [[x, y, z], ...], "uv": [[u, v], ...], "colors": [[r, g, b, a], ...],
//    "triangles": [i, j, k, ...]}            or "submeshes": [[i, j, k, ...], ...], one per material
// "uv" (origin bottom-left of the texture) and "colors" are optional. Built-in meshes need no file:
//   "Plane"  10 x 10 units on the xz plane facing up, 10 x 10 cells, uv 0..1 across
//   "Quad"   1 x 1 unit on the xy plane facing -z (towards an unrotated camera)
//   "Cube"   1 unit on each side, uv 0..1 on every face

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Mesh : Asset {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;                    // empty, or one per vertex
    std::vector<Color> colors;               // empty, or one per vertex
    std::vector<std::vector<int>> submeshes; // triangle index lists, three per triangle

    // "" when every index is in range and the per-vertex lists match, else what is wrong.
    std::string check() const;
};

// A built-in mesh by name ("Plane", "Quad", "Cube"); nullptr for other names.
std::shared_ptr<Mesh> builtinMesh(const std::string& name);
// Reads the file form; "" or the error.
std::string readMesh(const Json& j, Mesh& out);

} // namespace eng
