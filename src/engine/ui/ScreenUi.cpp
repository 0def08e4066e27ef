/*
 * Lays out the canvases, finds what lies under the pointer, turns presses into clicks and draws
 * the graphics. All of these go through walk, so hit tests and drawing share the same order and
 * layout rules, and nothing is cached between walks. A press is judged once, at the first question
 * in its frame or else after the frame steps; the result stays until the next press. The release
 * then clicks the remembered button if it is still under the pointer.
 */
#include "engine/ui/ScreenUi.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/ScreenGraphic.h"
#include "engine/ui/ScreenRect.h"

#include <algorithm>

namespace eng {

namespace {
const SystemRegistrar registrar(200, [](Scene& s) { return std::make_unique<ScreenUi>(s); });

bool isShownButton(const ScreenButton* b) {
    return b && b->isActiveAndEnabled();
}

// Only an enabled outer canvas counts; under a disabled one, the inner canvas is laid out as a
// root of its own.
bool insideAnotherCanvas(const ScreenCanvas& c) {
    for (SceneObject* o = c.object().parent(); o; o = o->parent())
        if (auto* outer = o->getComponent<ScreenCanvas>(); outer && outer->isActiveAndEnabled()) return true;
    return false;
}
} // namespace

ScreenUi::ScreenUi(Scene& scene) : scene_(scene) {}

ScreenUi* ScreenUi::of(const Scene& scene) {
    return scene.system<ScreenUi>();
}

void ScreenUi::addCanvas(ScreenCanvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void ScreenUi::removeCanvas(ScreenCanvas* c) {
    std::erase(canvases_, c);
}

void ScreenUi::walk(Vec2 screen, const std::function<void(const Node&)>& visit) {
    std::vector<ScreenCanvas*> order = canvases_;
    // Sorts a copy; canvases with equal sorting order keep the order in which they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](ScreenCanvas* a, ScreenCanvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (ScreenCanvas* canvas : order) {
        if (insideAnotherCanvas(*canvas)) continue; // drawn as part of the outer one
        const float s = canvas->scaleFor(screen);
        UiTransform root;
        root.scale = {s, s};
        // The screen in reference pixels: 1920 x 1080 at scale 1.5 gives 1280 x 720.
        const UiRect full{0, 0, screen.x / s, screen.y / s};
        // Children of the canvas object, depth first; the canvas itself spans the screen.
        auto visitObject = [&](auto&& self, SceneObject& o, const UiRect& parentRect,
                               const UiTransform& parentT, bool isCanvas) -> void {
            // An inactive object hides its whole subtree.
            if (!o.activeInHierarchy()) return;
            UiRect rect = parentRect;
            UiTransform t = parentT;
            // The canvas object's own position and scale are ignored. An object without a
            // ScreenRect keeps its parent's rect but is still scaled, about its centre.
            if (!isCanvas) {
                Vec2 pivot{0.5f, 0.5f};
                if (auto* r = o.getComponent<ScreenRect>()) {
                    pivot = r->pivot;
                    Vec2 pos{o.localPosition().x, o.localPosition().y};
                    rect = layoutRect(parentRect, r->anchorMin, r->anchorMax, r->pivot, r->size, pos);
                }
                Vec2 ls{o.localScale().x, o.localScale().y};
                t = childTransform(parentT, rect, pivot, ls);
            }
            // Parents are visited before their children, so children draw on top.
            visit({&o, t.apply(rect), t.scale.y});
            for (auto& child : o.children())
                self(self, *child, rect, t, false);
        };
        visitObject(visitObject, canvas->object(), full, root, true);
    }
}

bool ScreenUi::screenRectOf(const SceneObject& object, Vec2 screen, UiRect& out) {
    bool found = false;
    walk(screen, [&](const Node& n) {
        if (n.object == &object) out = n.pixels, found = true;
    });
    return found;
}

SceneObject* ScreenUi::topmostAt(Vec2 pixel) {
    SceneObject* top = nullptr;
    // The walk runs back to front, so each later match replaces the earlier one and the last is
    // the topmost. The return inside only ends the visit of one object. A button takes the pointer
    // even with no graphic on its object.
    walk(scene_.engine().input().screenSize, [&](const Node& n) {
        if (!n.pixels.contains(pixel)) return;
        for (auto& b : n.object->behaviours()) {
            if (!b->isActiveAndEnabled()) continue;
            auto* g = dynamic_cast<ScreenGraphic*>(b.get());
            if ((g && g->blocksPointer()) || dynamic_cast<ScreenButton*>(b.get())) {
                top = n.object;
                return;
            }
        }
    });
    return top;
}

ScreenButton* ScreenUi::buttonOf(SceneObject* hit) {
    // A press on a button's picture or label belongs to the button.
    for (SceneObject* o = hit; o; o = o->parent()) {
        // A disabled button is passed over and the search goes on upwards, no further than the
        // nearest canvas.
        if (auto* b = o->getComponent<ScreenButton>(); isShownButton(b)) return b;
        if (o->getComponent<ScreenCanvas>()) break;
    }
    return nullptr;
}

bool ScreenUi::isOverUi(Vec2 pixel) {
    return topmostAt(pixel) != nullptr;
}

ScreenButton* ScreenUi::buttonAt(Vec2 pixel) {
    return buttonOf(topmostAt(pixel));
}

void ScreenUi::captureIfNew() {
    const Input& in = scene_.engine().input();
    const auto frame = scene_.engine().time().frameCount;
    // The frame number keeps a second call in the same frame from judging the press again, when
    // behaviours may already have changed the UI.
    if (!in.pointerPressed() || captureFrame_ == frame) return;
    captureFrame_ = frame;
    SceneObject* hit = topmostAt(in.pressPosition());
    // A press on a plain image is captured too, though it has no button to remember.
    captured_ = hit != nullptr;
    pressed_ = buttonOf(hit);
}

bool ScreenUi::pointerCaptured() {
    captureIfNew();
    return captured_;
}

void ScreenUi::afterFrameSteps(Scene&, float) {
    // Needed before the release test, so that a press and release within one frame still make a
    // click when nobody asked pointerCaptured().
    captureIfNew();
    const Input& in = scene_.engine().input();
    if (!in.pointerReleased()) return;
    ScreenButton* b = pressed_.get();
    // The gesture ends with any release, also one away from the button. Cleared before click(),
    // whose calls may alter the scene.
    pressed_.reset();
    if (isShownButton(b) && buttonAt(in.releasePosition()) == b) b->click();
}

void ScreenUi::drawLayer(Scene&, RenderDevice& device) {
    const Input& in = scene_.engine().input();
    ScreenButton* held = in.pointerHeld() ? pressed_.get() : nullptr;
    walk(device.size(), [&](const Node& n) {
        Color tint{};
        // The tint goes away while the held pointer is off the button, matching where a release
        // would not click. Graphics on child objects keep their own colours.
        if (held && n.object == &held->object() && buttonAt(in.pointerPosition()) == held)
            tint = held->pressedTint;
        for (auto& b : n.object->behaviours())
            if (auto* g = dynamic_cast<ScreenGraphic*>(b.get()); g && g->isActiveAndEnabled())
                g->drawUi(device, n.pixels, n.scale, tint);
    });
}

} // namespace eng
