/*
 * Turns a sprite into a world-space quad and hands it to the painter. inView and paint share the
 * same tests for having nothing to show, and inView builds its bounding ball from the same size
 * and pivot as worldCorners, so a change to one must be carried to the other.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/CameraView.h"
#include "engine/render/FramePainter.h"

#include <algorithm>
#include <cmath>

namespace eng {

void SpriteRenderer::describe(ClassBuilder<SpriteRenderer>& c) {
    c.base<Renderer>();
    c.field("sprite", &SpriteRenderer::sprite, "sprite asset name; default none");
    c.field("color", &SpriteRenderer::color, "tint; default white");
}
ENG_REGISTER(SpriteRenderer)

bool SpriteRenderer::worldCorners(Vec3 out[4]) const {
    if (!sprite || sprite->rect.w <= 0 || sprite->rect.h <= 0) return false;
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    const float w = float(sprite->rect.w) / ppu, h = float(sprite->rect.h) / ppu;
    // A 200 by 100 pixel sprite at 100 per unit measures 2 by 1; pivot x 0.5 then gives x0 = -1
    // and x1 = 1.
    const float x0 = -sprite->pivot.x * w, x1 = x0 + w;
    const float y0 = -sprite->pivot.y * h, y1 = y0 + h;
    const SceneObject& o = object();
    out[0] = o.transformPoint({x0, y0, 0});
    out[1] = o.transformPoint({x1, y0, 0});
    out[2] = o.transformPoint({x1, y1, 0});
    out[3] = o.transformPoint({x0, y1, 0});
    return true;
}

Renderer::InView SpriteRenderer::inView(const CameraView& view) const {
    if (!sprite || !sprite->texture || color.a <= 0 || sprite->rect.w <= 0 || sprite->rect.h <= 0)
        return InView::Nothing;
    const float k = view.unitsPerPixel();
    // The radius is divided by k below, so without a positive scale no culling is attempted.
    if (k <= 0) return InView::Maybe;
    // The farthest corner of the quad from the object's origin, scaled as the object is.
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    const float w = float(sprite->rect.w) / ppu, h = float(sprite->rect.h) / ppu;
    // The pivot's farther side counts: pivot 0.25 on a width of 2 reaches 0.75 * 2 = 1.5.
    const float dx = std::max(sprite->pivot.x, 1 - sprite->pivot.x) * w;
    const float dy = std::max(sprite->pivot.y, 1 - sprite->pivot.y) * h;
    const Vec3 s = glm::abs(object().lossyScale());
    // Absolute scales give mirrored sprites a positive radius, and the largest axis keeps the ball
    // from falling short.
    const float reach = std::sqrt(dx * dx + dy * dy) * std::max({s.x, s.y, s.z});
    const Vec3 c = view.worldToScreen(object().position());
    const float r = reach / k;
    if (c.x + r < 0 || c.y + r < 0 || c.x - r > view.pixels.x || c.y - r > view.pixels.y ||
        c.z + reach < view.nearClip || c.z - reach > view.farClip)
        return InView::Outside;
    return InView::Maybe;
}

void SpriteRenderer::paint(FramePainter& painter) {
    Vec3 corners[4];
    if (!sprite || !sprite->texture || color.a <= 0 || !worldCorners(corners)) return;
    painter.quad(*sprite->texture, sprite->rect, corners, color);
}

} // namespace eng
