#pragma once
// FramePainter: what renderers draw with while one camera paints the world. It projects world points
// through the camera onto the device, drops what lies off screen or outside the clip planes, and turns
// quads and triangles into device calls (axis-aligned quads become single blits).

#include "engine/render/CameraView.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureRepeat.h"

#include <vector>

namespace eng {

class Engine;

class FramePainter {
public:
    FramePainter(RenderDevice& device, const CameraView& view, Engine& engine);

    RenderDevice& device() { return device_; }
    const CameraView& view() const { return view_; }
    Engine& engine() const { return engine_; }

    // Device pixels (origin top-left of the viewport) of a world point; z is its view depth.
    Vec3 toDevice(const Vec3& world) const;

    // A picture on a quad with world corners bottom-left, bottom-right, top-right, top-left of the
    // picture; `src` is the part of the texture (pixels, origin top-left).
    void quad(const Texture& texture, const PixelRect& src, const Vec3 corners[4], Color tint);
    // A picture facing the camera, centred on a world point, `size` world units tall and wide.
    void billboard(const Texture& texture, const PixelRect& src, const Vec3& centre, float size, Color tint);
    // World triangles, three vertices each (uv within [0, 1], origin bottom-left). With
    // `farthestFirst` they are drawn in depth order, so a mesh that hides part of itself looks right
    // without a depth buffer; a flat mesh cannot, and keeps its own order.
    void triangles(const Texture* texture, const std::vector<TexVertex>& vertices, bool farthestFirst = true);
    void line(const Vec3& from, const Vec3& to, Color c);

    // Counters for benchmarks and tests.
    struct Stats {
        int quads = 0, blits = 0, triangles = 0, culled = 0;
    };
    const Stats& stats() const { return stats_; }

private:
    bool visible(const Vec3* device, int n) const;

    RenderDevice& device_;
    CameraView view_;
    Engine& engine_;
    Quat inverseRotation_;
    float pixelsPerUnit_;
    Stats stats_;
    std::vector<SDL_Vertex> vertices_, projected_;
    std::vector<std::pair<float, int>> order_;
};

} // namespace eng
