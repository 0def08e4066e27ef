/*
 * Limits the output's shape to the allowed range by shrinking one side and halving what is left
 * over into an offset.
 */
#include "engine/platform/GameView.h"

#include <algorithm>
#include <cmath>

namespace eng {

PixelRect fitGameView(Vec2 output, float minAspect, float maxAspect) {
    // At least 1 each, so the division below is defined.
    const int w = std::max(1, int(output.x)), h = std::max(1, int(output.y));
    const float aspect = float(w) / float(h);
    if (aspect > maxAspect) {
        // 2400x1000 with a maximum of 2.2 gives a view 2200 wide at x = 100.
        int vw = std::max(1, int(std::lround(h * maxAspect)));
        return {(w - vw) / 2, 0, vw, h};
    }
    if (aspect < minAspect) {
        int vh = std::max(1, int(std::lround(w / minAspect)));
        return {0, (h - vh) / 2, w, vh};
    }
    return {0, 0, w, h};
}

} // namespace eng
