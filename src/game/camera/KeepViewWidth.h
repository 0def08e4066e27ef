#pragma once
// Keeps a fixed view whole on screens narrower than the one it was laid out for: the camera on its
// object shows at least the width its starting size shows at `designAspect`, growing its size (half
// the view's height) as the screen narrows, and never shrinking below that starting size. A menu laid
// out for 16:9 then keeps the scenery at its edges on a 16:10 or 4:3 tablet, with more meadow above
// and below instead of a cropped barn. The screen UI laid out with it (`canvas`) follows the width
// too while the screen is narrower, so buttons keep their places on the scenery; on wider screens the
// canvas keeps its own `match`.

#include "engine/core/Registry.h"

class KeepViewWidth : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<KeepViewWidth>& c);

    // --- level data ---
    float designAspect = 16.0f / 9.0f; // width / height the view was laid out for
    eng::Ref<eng::SceneObject> canvas; // a ScreenCanvas laid out over the view; optional

    // --- run-time state ---
    float _baseSize = 0;    // the camera's size at start
    float _canvasMatch = 0; // the canvas' own match, at start

    // Logs an error when its object carries no camera.
    void onStart() override;
    // Camera size <- max(start size, start size x designAspect / the screen's aspect); the canvas'
    // match <- 0 (the width) while the screen is narrower than designAspect, else its own.
    void onFrame() override;

private:
    void fit();
};
