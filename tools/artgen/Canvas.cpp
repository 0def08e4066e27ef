/*
 * Builds shapes as distance functions paired with bounding boxes, then paints them onto a grid of
 * float RGBA pixels. The combining functions copy their operands' distance functions into a new
 * closure, so a result stays valid after its operands are gone. Painting walks the part of a
 * shape's box that lies on the picture, measures the distance at each pixel centre, turns it into
 * a coverage and hands that to the blend step. Later calls paint over earlier ones, so callers
 * draw back to front. Colours stay as floats with unpremultiplied alpha until the export rounds
 * them to bytes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace artgen {

// Skips the first character and reads the rest as one base-16 number, so all six digits are
// needed: "#ff8000" gives 255, 128, 0, or about 1.0, 0.5, 0.0.
Rgba hex(const char* code, float alpha) {
    unsigned v = unsigned(std::strtoul(code + 1, nullptr, 16));
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f, alpha};
}

// Alpha is interpolated too, and `t` is not clamped: values outside 0 to 1 run past the two
// colours.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {
Box unite(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
Box inflate(const Box& a, float by) {
    return {a.x0 - by, a.y0 - by, a.x1 + by, a.y1 + by};
}
float len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
} // namespace

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return len(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

// An approximate distance: `k0` is 1 on the edge and `k1` scales the result back to pixels. With
// radii 40 and 20, a point 50 right of the centre has k0 = 1.25 and k1 = 0.03125, giving 10. Both
// radii must be non-zero.
Shape ellipse(float cx, float cy, float rx, float ry) {
    return {[=](float x, float y) {
                float px = (x - cx) / rx, py = (y - cy) / ry;
                float k0 = len(px, py);
                float k1 = len(px / rx, py / ry);
                // At the centre both lengths are zero and the formula would be 0/0, so the
                // distance to the nearest edge is returned directly.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape rect(float cx, float cy, float hw, float hh, float radius, float degrees) {
    float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    // Half the diagonal bounds the rectangle at any rotation, so the box needs no knowledge of the
    // angle.
    float reach = len(hw, hh);
    // A corner radius larger than the shorter half side would turn the inner rectangle inside out.
    radius = std::min(radius, std::min(hw, hh));
    return {[=](float x, float y) {
                float dx = x - cx, dy = y - cy;
                // Turns the point into the rectangle's own axes, then folds it into one quadrant
                // so a single corner stands for all four.
                float px = std::abs(dx * c + dy * s), py = std::abs(-dx * s + dy * c);
                float qx = px - hw + radius, qy = py - hh + radius;
                // The first term measures outside the inner rectangle, the second inside it. For
                // half sizes 19 and 26 with radius 12, a point 24 to the right has qx = 17 and qy
                // = -14, giving 17 + 0 - 12 = 5.
                return len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                       radius;
            },
            {cx - reach, cy - reach, cx + reach, cy + reach}};
}

Shape capsule(float x0, float y0, float x1, float y1, float r) {
    return {[=](float x, float y) {
                float bx = x1 - x0, by = y1 - y0, px = x - x0, py = y - y0;
                float l2 = bx * bx + by * by;
                // `h` is how far along the line the nearest point lies, held to its ends. When
                // both ends coincide it stays 0 and the shape is a circle.
                float h = l2 > 0 ? std::clamp((px * bx + py * by) / l2, 0.0f, 1.0f) : 0.0f;
                return len(px - bx * h, py - by * h) - r;
            },
            {std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r}};
}

Shape polygon(std::vector<std::pair<float, float>> v) {
    // Starts inverted so the first point sets every side. An empty list leaves it inverted, and
    // painting then visits no pixels.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& [x, y] : v)
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return {[v](float x, float y) {
                float d = 1e9f, s = 1;
                // `j` trails `i` by one and starts at the last point, which closes the outline.
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
                    float wx = x - v[i].first, wy = y - v[i].second;
                    // Neighbouring points, the last and first included, must differ, because the
                    // squared edge length is the divisor.
                    float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                    float bx = wx - ex * h, by = wy - ey * h;
                    d = std::min(d, bx * bx + by * by);
                    bool c1 = y >= v[i].second, c2 = y<v[j].second, c3 = ex * wy> ey * wx;
                    // Each edge crossed level with the point flips the sign, so the winding
                    // direction of the points does not matter. The half-open test on y counts a
                    // shared corner for one edge and not both.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            b};
}

Shape join(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) { return std::min(da(x, y), db(x, y)); },
            unite(a.box, b.box)};
}

Shape cut(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) { return std::max(da(x, y), -db(x, y)); },
            a.box};
}

// The distance is symmetric but the box is taken from `a`, so passing the smaller shape first
// visits fewer pixels.
Shape within(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) { return std::max(da(x, y), db(x, y)); },
            a.box};
}

// A negative `by` shrinks the shape and its box alike.
Shape grow(const Shape& a, float by) {
    return {[da = a.distance, by](float x, float y) { return da(x, y) - by; }, inflate(a.box, by)};
}

Shape ringOf(const Shape& a, float halfWidth) {
    return {[da = a.distance, halfWidth](float x, float y) { return std::abs(da(x, y)) - halfWidth; },
            inflate(a.box, halfWidth)};
}

// The sample point moves back by the offset while the box moves forward by it.
Shape shifted(const Shape& a, float dx, float dy) {
    return {[da = a.distance, dx, dy](float x, float y) { return da(x - dx, y - dy); },
            {a.box.x0 + dx, a.box.y0 + dy, a.box.x1 + dx, a.box.y1 + dy}};
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), Rgba{0, 0, 0, 0}) {}

// Source-over blending with straight alpha. On a transparent pixel the result is exactly `c` with
// alpha `sa`, so soft edges carry no dark fringe. Coordinates are not checked here; callers clip
// them first.
void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    float sa = c.a * coverage;
    if (sa <= 0) return;
    Rgba& d = px_[size_t(y) * size_t(w_) + size_t(x)];
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    float k = d.a * (1 - sa);
    d.r = (c.r * sa + d.r * k) / oa;
    d.g = (c.g * sa + d.g * k) / oa;
    d.b = (c.b * sa + d.b * k) / oa;
    d.a = oa;
}

void Canvas::fill(const Shape& s, const Rgba& c) {
    // The extra pixel on each side keeps the half-covered edge pixels just outside the box.
    int x0 = std::max(0, int(std::floor(s.box.x0)) - 1), y0 = std::max(0, int(std::floor(s.box.y0)) - 1);
    int x1 = std::min(w_ - 1, int(std::ceil(s.box.x1)) + 1),
        y1 = std::min(h_ - 1, int(std::ceil(s.box.y1)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = s.distance(float(x) + 0.5f, float(y) + 0.5f);
            // Coverage falls from 1 to 0 across one pixel centred on the edge: d = -0.5 gives 1, d
            // = 0 gives 0.5, d = 0.25 gives 0.25.
            if (d < 0.5f) blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

// The grown shape goes down first and the fill covers its middle, so a translucent `c` lets `line`
// show through.
void Canvas::outlined(const Shape& s, const Rgba& c, const Rgba& line, float width) {
    fill(grow(s, width), line);
    fill(s, c);
}

void Canvas::soft(const Shape& s, const Rgba& c, float softness) {
    int x0 = std::max(0, int(s.box.x0) - 1), y0 = std::max(0, int(s.box.y0) - 1);
    int x1 = std::min(w_ - 1, int(s.box.x1) + 1), y1 = std::min(h_ - 1, int(s.box.y1) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = s.distance(float(x) + 0.5f, float(y) + 0.5f);
            // The fade lies wholly inside the edge: with softness 16, a point 4 pixels in gets
            // 0.25 and one 16 pixels in gets full colour.
            if (d < 0) blend(x, y, c, std::clamp(-d / softness, 0.0f, 1.0f));
        }
}

// Paints nine copies, one picture size apart. On a 128-wide tile, a circle of radius 10 at x = 2
// loses its left part, and the copy at x = 130 puts it back on the right edge.
void Canvas::fillTiled(const Shape& s, const Rgba& c) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            fill(shifted(s, float(dx * w_), float(dy * h_)), c);
}

void Canvas::clear(const Rgba& c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Canvas::mirror() {
    for (int y = 0; y < h_; ++y)
        std::reverse(px_.begin() + std::ptrdiff_t(y) * w_, px_.begin() + std::ptrdiff_t(y + 1) * w_);
}

void Canvas::bleedEdges() {
    std::vector<char> known(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
        known[i] = px_[i].a > 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads the old pixels and writes to copies. Writing in place would let a fresh
        // colour spread right and down within one pass; this way two passes reach exactly two
        // pixels out.
        std::vector<Rgba> next = px_;
        std::vector<char> nextKnown = known;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                size_t i = size_t(y) * size_t(w_) + size_t(x);
                if (known[i]) continue;
                float r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                        size_t j = size_t(ny) * size_t(w_) + size_t(nx);
                        if (!known[j]) continue;
                        r += px_[j].r, g += px_[j].g, b += px_[j].b, n += 1;
                    }
                if (n == 0) continue;
                // Alpha is kept, so the filled pixels stay invisible.
                next[i] = {r / n, g / n, b / n, px_[i].a};
                nextKnown[i] = 1;
            }
        px_ = std::move(next);
        known = std::move(nextKnown);
    }
}

std::vector<unsigned char> Canvas::bytes() const {
    std::vector<unsigned char> out(px_.size() * 4);
    // Clamps before rounding to the nearest step, so 0.5 becomes 128.
    auto q = [](float v) { return (unsigned char)(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        out[i * 4 + 0] = q(p.r);
        out[i * 4 + 1] = q(p.g);
        out[i * 4 + 2] = q(p.b);
        out[i * 4 + 3] = q(p.a);
    }
    return out;
}

} // namespace artgen
