#pragma once
// Sets its sprite's drawing order from its depth: farther sprites (larger z) are drawn earlier, 100
// steps of order per world unit, counted from the order the sprite had when this behaviour was created.
// Unless told to stay (`shouldIKillMyself` false on an object that is not static), it removes itself
// after its first frame: level props that never move need the order set once.

#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

#include <cstdint>

class SpritePosition : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SpritePosition>& c);

    // --- level data ---
    bool shouldIKillMyself = true; // remove this behaviour after its first frame; default true

    // --- run-time state ---
    eng::Ref<eng::SpriteRenderer> _spriteRenderer; // the sprite renderer of its own object
    int32_t lastPosition = 0;                      // the last order written
    int32_t initialPosition = 0;                   // the sprite's order when this behaviour was created

    // The order for a depth: `initial` - z * 100, rounded to the nearest integer, halves to even.
    static int32_t OrderAt(int32_t initial, float z);

    // Finds the sprite renderer and records its order; logs an error when there is none.
    void onCreate() override;
    // Writes the order when it changed, then removes itself when static or told to.
    void onFrame() override;
};
