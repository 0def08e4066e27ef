#pragma once
// Scrolls a texture of its object's mesh renderer: after all updates of every frame the offset grows
// by `uvAnimationRate` x frame time, without wrapping, and is written to the texture property
// `textureName` of the renderer's material `materialIndex` while the renderer is enabled. The offset
// keeps growing while the renderer is off, so the texture has moved on when it shows again.

#include "engine/core/Registry.h"

#include <cstdint>
#include <string>

class ScrollingUVs : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ScrollingUVs>& c);

    // --- level data ---
    int32_t materialIndex = 0;            // which of the renderer's materials; default 0
    eng::Vec2 uvAnimationRate{1, 0};      // texture units per second; default (1, 0)
    std::string textureName = "_MainTex"; // texture property of the material; default "_MainTex"

    // --- run-time state ---
    eng::Vec2 uvOffset{0}; // the accumulated offset, texture units

    // Advances the offset and applies it. A missing renderer or material is reported once and skipped.
    void onLateFrame() override;

private:
    bool reported_ = false;
};
