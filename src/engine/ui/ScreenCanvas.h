#pragma once
// ScreenCanvas: the root of a screen UI. Its descendants with screen components (images, buttons,
// labels) are laid out over the whole screen in reference pixels and scaled with the window:
// scale = the screen's width and height over the reference resolution, blended (in log space) by
// `match` from 0 (follow the width) to 1 (follow the height). Canvases draw over the world in
// increasing sorting order; within a canvas, later objects in the hierarchy draw on top.

#include "engine/core/Registry.h"

namespace eng {

class ScreenCanvas : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720}; // the layout's design size, pixels; default 1280 x 720
    float match = 0.5f;                  // 0 scales with the width, 1 with the height; default 0.5
    int sortingOrder = 0;                // canvases draw in increasing order; default 0

    // Reference pixels to screen pixels for a screen of this size.
    float scaleFor(Vec2 screen) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<ScreenCanvas>& c);
};

} // namespace eng
