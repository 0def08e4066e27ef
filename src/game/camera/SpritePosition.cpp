/*
 * Turns an object's depth into its sprite's sorting order. Creation stores the renderer and its
 * starting order, and each frame derives the order from that fixed start, so repeated frames do
 * not accumulate.
 */
#include "game/camera/SpritePosition.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

void SpritePosition::describe(eng::ClassBuilder<SpritePosition>& c) {
    c.field("shouldIKillMyself", &SpritePosition::shouldIKillMyself,
            "remove this behaviour after its first frame; default true");
    c.state("_spriteRenderer", &SpritePosition::_spriteRenderer);
    c.state("lastPosition", &SpritePosition::lastPosition);
    c.state("initialPosition", &SpritePosition::initialPosition);
}
ENG_REGISTER(SpritePosition)

int32_t SpritePosition::OrderAt(int32_t initial, float z) {
    const float scaled = z * 100;
    // Halves go to the even neighbour; far-off depths saturate instead of wrapping.
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Worked in double so the subtraction cannot overflow, and clamped before the cast to int32_t.
    // Initial 10 at z 1.5 gives 10 - 150 = -140; initial 0 at z 0.125 gives 12.5, rounded to 12,
    // so -12.
    const double order = std::clamp(double(initial) - std::nearbyint(double(scaled)), lo, hi);
    return int32_t(order);
}

void SpritePosition::onCreate() {
    _spriteRenderer = object().getComponent<eng::SpriteRenderer>();
    if (!_spriteRenderer) {
        log().error("No SpriteRenderer on " + object().name());
        return;
    }
    initialPosition = _spriteRenderer->sortingOrder;
}

void SpritePosition::onFrame() {
    if (eng::SpriteRenderer* r = _spriteRenderer.get()) {
        const int32_t order = OrderAt(initialPosition, object().position().z);
        if (order != lastPosition) {
            lastPosition = order;
            r->sortingOrder = order;
        }
    }
    // Reached without a renderer too, so a behaviour with nothing to sort is also removed.
    if (object().isStatic() || shouldIKillMyself) destroy();
}
