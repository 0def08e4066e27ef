/*
 * Computes rectangles, nested transforms and the canvas scale as pure functions of their
 * arguments.
 */
#include "engine/ui/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace eng {

UiRect layoutRect(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                  Vec2 position) {
    Vec2 lo{parent.x + parent.w * anchorMin.x, parent.y + parent.h * anchorMin.y};
    Vec2 hi{parent.x + parent.w * anchorMax.x, parent.y + parent.h * anchorMax.y};
    Vec2 span = hi - lo;
    // With equal anchors the span is zero and size is the whole size. In a 1280 x 720 parent,
    // anchors and pivot [1, 1], size 100 x 50 and position (-10, -10) give the rect (1170, 660,
    // 100, 50).
    Vec2 dims = span + size;
    // The pivot lands on the anchors' point at the pivot's fraction, moved by the position.
    Vec2 at = lo + span * pivot + position;
    return {at.x - dims.x * pivot.x, at.y - dims.y * pivot.y, dims.x, dims.y};
}

UiTransform childTransform(const UiTransform& parent, const UiRect& rect, Vec2 pivot, Vec2 localScale) {
    Vec2 p{rect.x + rect.w * pivot.x, rect.y + rect.h * pivot.y};
    // q -> parent((q - p) * s + p)
    UiTransform t;
    t.scale = parent.scale * localScale;
    // Chosen so that the pivot p lands where the parent alone would put it.
    t.offset = parent.apply(p - p * localScale);
    return t;
}

float canvasScale(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = std::clamp(match, 0.0f, 1.0f);
    // Twice the width at equal height with match 0.5 gives 2^0.5, about 1.41.
    float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * m);
}

} // namespace eng
