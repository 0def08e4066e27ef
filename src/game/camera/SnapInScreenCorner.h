#pragma once
// Places its object at the top-right corner of the main camera's view each time it is enabled:
// on the near plane, then 10 units along its own forward axis, with a uniform scale of twice the
// screen's aspect ratio (so a corner badge keeps its share of wide and narrow screens).

#include "engine/core/Registry.h"

namespace StudioWemble::Woolvale {

class SnapInScreenCorner : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SnapInScreenCorner>& c);

    // --- level data, kept for the level files; unused ---
    float extX = 0;
    float extY = 0;

    // Distance moved along the forward axis after snapping, units.
    static constexpr float kDepth = 10;

    // Snaps to the corner; logs an error when the scene has no main camera.
    void onEnable() override;
};

} // namespace StudioWemble::Woolvale
