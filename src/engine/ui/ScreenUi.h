#pragma once
// ScreenUi: the screen UI system of a scene. It lays out every enabled canvas over the screen, draws
// them over the world (after every camera), and takes the pointer: a press that lands on a UI
// element belongs to the UI for its whole gesture (press, hold, release), and a press and release on
// the same enabled button is a click that runs the button's calls (in frame phase 4, after the
// behaviours' frame steps).
//
// The game's touch handling asks pointerCaptured() before it treats a press as a touch of the world.

#include "engine/core/SceneSystem.h"
#include "engine/render/FrameLayer.h"
#include "engine/ui/ScreenLayout.h"

#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace eng {

class Scene;
class ScreenButton;
class ScreenCanvas;
class ScreenGraphic;
class SceneObject;

class ScreenUi : public SceneSystem, public FrameLayer {
public:
    explicit ScreenUi(Scene& scene);

    static ScreenUi* of(const Scene& scene);

    // --- what the game asks ---
    // True when the pointer's current (or last) gesture began on a UI element: the world should
    // ignore its press, its hold and its release.
    bool pointerCaptured();
    // True when a UI element that takes the pointer lies under this screen point (pixels, origin
    // bottom-left).
    bool isOverUi(Vec2 pixel);
    // The button a press at this point would press; nullptr when none.
    ScreenButton* buttonAt(Vec2 pixel);
    // The screen rectangle of a UI object (pixels, origin bottom-left) for a screen of `screen` size;
    // false when the object is not shown under an enabled canvas.
    bool screenRectOf(const SceneObject& object, Vec2 screen, UiRect& out);

    // --- kept by the canvases ---
    void addCanvas(ScreenCanvas* c);
    void removeCanvas(ScreenCanvas* c);

    void afterFrameSteps(Scene& scene, float dt) override;
    void drawLayer(Scene& scene, RenderDevice& device) override;
    int order() const override { return 200; }

private:
    struct Node {
        SceneObject* object;
        UiRect pixels; // on screen, origin bottom-left
        float scale;   // screen pixels per reference pixel (vertical)
    };
    // Visits shown UI objects in drawing order (back to front).
    void walk(Vec2 screen, const std::function<void(const Node&)>& visit);
    void captureIfNew();
    SceneObject* topmostAt(Vec2 pixel);
    ScreenButton* buttonOf(SceneObject* hit);

    Scene& scene_;
    std::vector<ScreenCanvas*> canvases_;
    bool captured_ = false;
    unsigned long long captureFrame_ = ~0ull;
    Ref<ScreenButton> pressed_;
};

} // namespace eng
