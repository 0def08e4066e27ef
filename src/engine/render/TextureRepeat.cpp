#include "engine/render/TextureRepeat.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

TexVertex mix(const TexVertex& p, const TexVertex& q, float t) {
    TexVertex r;
    r.position = p.position + (q.position - p.position) * t;
    r.uv = p.uv + (q.uv - p.uv) * t;
    r.color = {p.color.r + (q.color.r - p.color.r) * t, p.color.g + (q.color.g - p.color.g) * t,
               p.color.b + (q.color.b - p.color.b) * t, p.color.a + (q.color.a - p.color.a) * t};
    return r;
}

// Keeps the part of the polygon where sign * (uv[axis] - limit) >= 0.
void clip(const std::vector<TexVertex>& in, std::vector<TexVertex>& out, int axis, float limit, float sign) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const TexVertex& p = in[i];
        const TexVertex& q = in[(i + 1) % n];
        float dp = sign * (p.uv[axis] - limit), dq = sign * (q.uv[axis] - limit);
        if (dp >= 0) out.push_back(p);
        if ((dp >= 0) != (dq >= 0)) out.push_back(mix(p, q, dp / (dp - dq)));
    }
}

} // namespace

void splitByTextureRepeats(const TexVertex& a, const TexVertex& b, const TexVertex& c,
                           std::vector<TexVertex>& out) {
    const float u0 = std::min({a.uv.x, b.uv.x, c.uv.x}), u1 = std::max({a.uv.x, b.uv.x, c.uv.x});
    const float v0 = std::min({a.uv.y, b.uv.y, c.uv.y}), v1 = std::max({a.uv.y, b.uv.y, c.uv.y});
    const int i0 = int(std::floor(u0)), j0 = int(std::floor(v0));
    // A coordinate exactly on a seam belongs to the repeat below it, so [0, 1] stays one piece.
    const int i1 = std::max(i0, int(std::ceil(u1)) - 1), j1 = std::max(j0, int(std::ceil(v1)) - 1);
    // Guards against absurd tiling: past this many repeats the texture is squeezed, not repeated.
    constexpr long kMaxPieces = 4096;
    if (long(i1 - i0 + 1) * long(j1 - j0 + 1) > kMaxPieces) {
        for (const TexVertex* v : {&a, &b, &c}) {
            TexVertex w = *v;
            w.uv = {std::clamp(w.uv.x - float(i0), 0.0f, 1.0f), std::clamp(w.uv.y - float(j0), 0.0f, 1.0f)};
            out.push_back(w);
        }
        return;
    }
    std::vector<TexVertex> poly, tmp;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            poly = {a, b, c};
            // Only inner seams cut: the triangle already lies within the outer bounds.
            if (i > i0) clip(poly, tmp, 0, float(i), 1), poly.swap(tmp);
            if (i < i1) clip(poly, tmp, 0, float(i + 1), -1), poly.swap(tmp);
            if (j > j0) clip(poly, tmp, 1, float(j), 1), poly.swap(tmp);
            if (j < j1) clip(poly, tmp, 1, float(j + 1), -1), poly.swap(tmp);
            if (poly.size() < 3) continue;
            for (auto& p : poly) {
                p.uv.x = std::clamp(p.uv.x - float(i), 0.0f, 1.0f);
                p.uv.y = std::clamp(p.uv.y - float(j), 0.0f, 1.0f);
            }
            for (size_t k = 1; k + 1 < poly.size(); ++k) {
                out.push_back(poly[0]);
                out.push_back(poly[k]);
                out.push_back(poly[k + 1]);
            }
        }
}

} // namespace eng
