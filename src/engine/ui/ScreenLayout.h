#pragma once
// The arithmetic of screen UI layout, free of scenes so it can be checked on its own.
// Rectangles are (x, y, w, h) with the origin at the bottom-left.

#include "engine/core/Math.h"

namespace eng {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const UiRect&) const = default;
};

// Maps a layout space to screen pixels: p -> p * scale + offset.
struct UiTransform {
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Vec2 apply(Vec2 p) const { return p * scale + offset; }
    UiRect apply(const UiRect& r) const {
        Vec2 a = apply(Vec2(r.x, r.y));
        return {a.x, a.y, r.w * scale.x, r.h * scale.y};
    }
};

// A child's rectangle in its parent's layout space.
UiRect layoutRect(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position);
// The transform for a child scaled by `localScale` about its pivot point (in the parent's space).
UiTransform childTransform(const UiTransform& parent, const UiRect& rect, Vec2 pivot, Vec2 localScale);
// The canvas scale for a screen: reference pixels to screen pixels.
float canvasScale(Vec2 screen, Vec2 reference, float match);

} // namespace eng
