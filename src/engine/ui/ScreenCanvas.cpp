/*
 * Registers a canvas with the scene's screen UI while it is enabled, and works out its scale from
 * the screen size. Layout and drawing are done by ScreenUi, which reads the canvas's fields at
 * each walk, so changes to them need no notice.
 */
#include "engine/ui/ScreenCanvas.h"

#include "engine/ui/ScreenLayout.h"
#include "engine/ui/ScreenUi.h"

namespace eng {

void ScreenCanvas::describe(ClassBuilder<ScreenCanvas>& c) {
    c.field("referenceResolution", &ScreenCanvas::referenceResolution,
            "design size, pixels; default [1280, 720]");
    c.field("match", &ScreenCanvas::match, "0 scales with the width, 1 with the height; default 0.5");
    c.field("sortingOrder", &ScreenCanvas::sortingOrder, "canvases draw in increasing order; default 0");
}
ENG_REGISTER(ScreenCanvas)

float ScreenCanvas::scaleFor(Vec2 screen) const {
    return canvasScale(screen, referenceResolution, match);
}

void ScreenCanvas::onEnable() {
    // The scene may have no screen UI system, in which case there is nothing to join.
    if (auto* ui = ScreenUi::of(scene())) ui->addCanvas(this);
}

void ScreenCanvas::onDisable() {
    if (auto* ui = ScreenUi::of(scene())) ui->removeCanvas(this);
}

} // namespace eng
