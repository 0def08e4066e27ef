#pragma once
// Keeps its object's size while its ancestors are scaled: after all updates of every frame the local
// scale times the local scales of up to `numberOfParentCheck` ancestors is brought back to the local
// scale recorded at start, by dividing that recorded scale by the ancestors' product.

#include "engine/core/Registry.h"

#include <cstdint>

class LockScale : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<LockScale>& c);

    // --- level data ---
    int32_t numberOfParentCheck = 0; // ancestor levels taken into account; default 0 (the scale itself)

    // --- run-time state ---
    eng::Vec3 _scaleObj{1}; // local scale at start: the size to keep

    void onStart() override;
    // When local scale x ancestors' scales differs from `_scaleObj`, local scale <- `_scaleObj` / ancestors'.
    // An axis on which an ancestor is scaled to 0 is left as it is (no size can make up for it).
    void onLateFrame() override;
};
