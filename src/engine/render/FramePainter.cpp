/*
 * Projects world shapes to device pixels, drops those outside the screen or the clip planes, and
 * hands the rest to the RenderDevice. Upright quads and billboards go out as images, other quads
 * and meshes as triangles. The view is copied and its inverse rotation and scale are worked out
 * once in the constructor, so a painter serves one fixed view; the counters add up over its life.
 */
#include "engine/render/FramePainter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Tolerance for calling an edge horizontal or vertical, so that float rounding does not push an
// upright quad off the single-blit path.
constexpr float kAxisEpsilon = 0.01f; // pixels

SDL_Vertex vertex(const Vec3& device, Vec2 uv, SDL_Color c) {
    SDL_Vertex v;
    v.position = {device.x, device.y};
    v.color = c;
    v.tex_coord = {uv.x, uv.y};
    return v;
}
} // namespace

FramePainter::FramePainter(RenderDevice& device, const CameraView& view, Engine& engine)
    : device_(device), view_(view), engine_(engine), inverseRotation_(glm::inverse(view.rotation)) {
    // With orthographicSize 5 and a target 720 pixels high, one unit covers 72 pixels. A scale of
    // 0 puts every point at the target's centre.
    float k = view_.unitsPerPixel();
    pixelsPerUnit_ = k > 0 ? 1.0f / k : 0.0f;
}

// Device y grows downward, hence the minus: at 72 pixels per unit and height 720, a point one unit
// above the camera's axis lands at y = 360 - 72 = 288.
Vec3 FramePainter::toDevice(const Vec3& world) const {
    Vec3 local = inverseRotation_ * (world - view_.position);
    return {view_.pixels.x * 0.5f + local.x * pixelsPerUnit_,
            view_.pixels.y * 0.5f - local.y * pixelsPerUnit_, local.z};
}

// Tests the points' bounding box, so a slanted shape that just misses a screen corner may still
// pass. Needs n of at least 1, because d[0] seeds the box.
bool FramePainter::visible(const Vec3* d, int n) const {
    float x0 = d[0].x, x1 = d[0].x, y0 = d[0].y, y1 = d[0].y, z0 = d[0].z, z1 = d[0].z;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, d[i].x), x1 = std::max(x1, d[i].x);
        y0 = std::min(y0, d[i].y), y1 = std::max(y1, d[i].y);
        z0 = std::min(z0, d[i].z), z1 = std::max(z1, d[i].z);
    }
    return x1 >= 0 && y1 >= 0 && x0 <= view_.pixels.x && y0 <= view_.pixels.y && z1 >= view_.nearClip &&
           z0 <= view_.farClip;
}

void FramePainter::quad(const Texture& texture, const PixelRect& src, const Vec3 corners[4], Color tint) {
    Vec3 d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = toDevice(corners[i]);
    if (!visible(d, 4)) {
        ++stats_.culled;
        return;
    }
    ++stats_.quads;
    // Bottom edge and top edge horizontal, sides vertical: one blit, mirrored as the corners say.
    if (std::abs(d[0].y - d[1].y) < kAxisEpsilon && std::abs(d[3].y - d[2].y) < kAxisEpsilon &&
        std::abs(d[0].x - d[3].x) < kAxisEpsilon && std::abs(d[1].x - d[2].x) < kAxisEpsilon) {
        SDL_FRect dst{std::min(d[0].x, d[1].x), std::min(d[0].y, d[3].y), std::abs(d[1].x - d[0].x),
                      std::abs(d[0].y - d[3].y)};
        // A quad seen edge-on has no area; it counts as a quad but not as a blit.
        if (dst.w <= 0 || dst.h <= 0) return;
        ++stats_.blits;
        // Corner 1 left of corner 0 mirrors the picture sideways; corner 3 below corner 0 (larger
        // device y) turns it upside down.
        device_.drawImage(texture, src, dst, tint, d[1].x<d[0].x, d[3].y> d[0].y);
        return;
    }
    const float tw = float(std::max(texture.width, 1)), th = float(std::max(texture.height, 1));
    const float u0 = float(src.x) / tw, u1 = float(src.x + src.w) / tw;
    const float v0 = float(src.y) / th, v1 = float(src.y + src.h) / th; // v0 top, v1 bottom
    SDL_Color c = RenderDevice::toSdl(tint);
    SDL_Vertex v[4] = {vertex(d[0], {u0, v1}, c), vertex(d[1], {u1, v1}, c), vertex(d[2], {u1, v0}, c),
                       vertex(d[3], {u0, v0}, c)};
    SDL_Vertex tris[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    stats_.triangles += 2;
    device_.drawTriangles(&texture, tris, 6);
}

void FramePainter::billboard(const Texture& texture, const PixelRect& src, const Vec3& centre, float size,
                             Color tint) {
    Vec3 d = toDevice(centre);
    float half = size * 0.5f * pixelsPerUnit_;
    // The square is laid out in device space, so it faces the camera at any rotation, and both
    // corners share the centre's depth.
    Vec3 box[2] = {{d.x - half, d.y - half, d.z}, {d.x + half, d.y + half, d.z}};
    if (!visible(box, 2) || half <= 0) {
        ++stats_.culled;
        return;
    }
    ++stats_.quads;
    ++stats_.blits;
    // Particles change size and fade every frame: no prepared copies for them.
    device_.drawImage(texture, src, {d.x - half, d.y - half, 2 * half, 2 * half}, tint, false, false, false);
}

void FramePainter::triangles(const Texture* texture, const std::vector<TexVertex>& in, bool farthestFirst) {
    // Vertices that do not fill a triangle are ignored: 7 give 2 triangles.
    const size_t count = in.size() / 3;
    if (!count) return;
    vertices_.clear();
    order_.clear();
    std::vector<SDL_Vertex>& projected = projected_;
    projected.resize(count * 3);
    for (size_t t = 0; t < count; ++t) {
        Vec3 d[3];
        for (int k = 0; k < 3; ++k) {
            const TexVertex& v = in[t * 3 + size_t(k)];
            d[k] = toDevice(v.position);
            // Texture rows run top-down; our coordinates run bottom-up.
            projected[t * 3 + size_t(k)] =
                vertex(d[k], {v.uv.x, 1.0f - v.uv.y}, RenderDevice::toSdl(v.color));
        }
        if (!visible(d, 3)) {
            ++stats_.culled;
            continue;
        }
        // The sum orders triangles just as the mean depth would: depths 2, 3, 4 give 9 and are
        // drawn before 1, 1, 1 with 3. Ties keep their input order in the stable sort.
        order_.push_back({d[0].z + d[1].z + d[2].z, int(t)});
    }
    if (farthestFirst)
        std::stable_sort(order_.begin(), order_.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // The index t counts culled triangles too, since projected keeps a slot for each input
    // triangle.
    for (auto& [depth, t] : order_)
        for (int k = 0; k < 3; ++k)
            vertices_.push_back(projected[size_t(t) * 3 + size_t(k)]);
    stats_.triangles += int(order_.size());
    if (!vertices_.empty()) device_.drawTriangles(texture, vertices_.data(), int(vertices_.size()));
}

void FramePainter::line(const Vec3& from, const Vec3& to, Color c) {
    Vec3 a = toDevice(from), b = toDevice(to);
    device_.drawLine({a.x, a.y}, {b.x, b.y}, c);
}

} // namespace eng
