/*
 * Recomputes the camera's size every frame from the one recorded at start, not from the current
 * one, so repeated fits don't add up and a change of screen shape is followed. onStart must record
 * the size and the canvas' match before the first fit, which may overwrite both.
 */
#include "game/camera/KeepViewWidth.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenCanvas.h"

#include <algorithm>

void KeepViewWidth::describe(eng::ClassBuilder<KeepViewWidth>& c) {
    c.field("designAspect", &KeepViewWidth::designAspect,
            "width / height the view was laid out for; default 16:9 (1.778)");
    c.field("canvas", &KeepViewWidth::canvas,
            "a ScreenCanvas laid out over the view: it follows the width while the screen is narrower");
    c.state("_baseSize", &KeepViewWidth::_baseSize);
    c.state("_canvasMatch", &KeepViewWidth::_canvasMatch);
}
ENG_REGISTER(KeepViewWidth)

void KeepViewWidth::onStart() {
    auto* camera = object().getComponent<eng::Camera>();
    if (!camera) {
        log().error("No camera on " + object().name());
        return;
    }
    _baseSize = camera->orthographicSize;
    if (eng::SceneObject* o = canvas.get()) {
        if (auto* ui = o->getComponent<eng::ScreenCanvas>())
            _canvasMatch = ui->match;
        else
            log().error("No ScreenCanvas on " + o->name() + ", the canvas of " + object().name() + "'s view");
    }
    fit();
}

void KeepViewWidth::onFrame() {
    fit();
}

void KeepViewWidth::fit() {
    auto* camera = object().getComponent<eng::Camera>();
    // A _baseSize of 0, as it stays when onStart finds no camera, turns the fit off.
    if (!camera || _baseSize <= 0 || designAspect <= 0) return;
    const float w = camera->pixelWidth(), h = camera->pixelHeight();
    if (w <= 0 || h <= 0) return;
    // Size 5 designed for 16:9 becomes 5 x 1.778 x 0.75 = 6.67 on a 4:3 screen; on 2:1 the product
    // is 4.44, so 5 stands.
    camera->orthographicSize = std::max(_baseSize, _baseSize * designAspect * h / w);
    if (eng::SceneObject* o = canvas.get())
        if (auto* ui = o->getComponent<eng::ScreenCanvas>())
            ui->match = w / h < designAspect ? 0.0f : _canvasMatch;
}
