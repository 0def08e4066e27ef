#pragma once
// Tiled and scrolling textures on SDL's renderers, which only sample within [0, 1]: a triangle whose
// texture coordinates span several repeats is cut into pieces that each lie within one repeat, and
// each piece's coordinates are moved into [0, 1].

#include "engine/core/Math.h"

#include <vector>

namespace eng {

struct TexVertex {
    Vec3 position{0};
    Vec2 uv{0}; // texture coordinates, origin bottom-left, 1 = one repeat
    Color color;
};

// Appends to `out` the pieces of triangle (a, b, c), three vertices per piece, in the same winding.
void splitByTextureRepeats(const TexVertex& a, const TexVertex& b, const TexVertex& c,
                           std::vector<TexVertex>& out);

} // namespace eng
