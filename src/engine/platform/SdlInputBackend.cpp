/*
 * Turns SDL mouse, finger and key events into queued pointer events and button presses. setView()
 * supplies the sizes that the coordinate conversions rely on, so it must be current before
 * handle() gets an event. One pointer is followed at a time: held_ tells whether a press is open,
 * byFinger_ and finger_ tell which finger owns it, and last_ keeps a position for the release made
 * when focus is lost.
 */
#include "engine/platform/SdlInputBackend.h"

#include <algorithm>

namespace eng {

void SdlInputBackend::setView(Vec2 windowSize, Vec2 drawableSize, PixelRect view) {
    window_ = windowSize;
    drawable_ = drawableSize;
    view_ = view;
}

// Scales to pixels, moves the origin to the view's corner and flips y. With a 1280x720 window, a
// 2560x1440 drawable and a view filling it, (100, 50) becomes (200, 100) and then (200, 1340).
// Points outside are clamped to the view's edge.
Vec2 SdlInputBackend::toView(Vec2 w) const {
    // Window coordinates differ from pixels on high-density screens.
    float sx = window_.x > 0 ? drawable_.x / window_.x : 1, sy = window_.y > 0 ? drawable_.y / window_.y : 1;
    float x = std::clamp(w.x * sx - float(view_.x), 0.0f, float(view_.w));
    float y = std::clamp(w.y * sy - float(view_.y), 0.0f, float(view_.h));
    return {x, float(view_.h) - y};
}

// Undoes toView() only for points inside the view, since clamping there loses the rest.
Vec2 SdlInputBackend::toWindow(Vec2 v) const {
    float sx = window_.x > 0 ? drawable_.x / window_.x : 1, sy = window_.y > 0 ? drawable_.y / window_.y : 1;
    return {(v.x + float(view_.x)) / sx, (float(view_.h) - v.y + float(view_.y)) / sy};
}

bool SdlInputBackend::inView(Vec2 w) const {
    float sx = window_.x > 0 ? drawable_.x / window_.x : 1, sy = window_.y > 0 ? drawable_.y / window_.y : 1;
    float x = w.x * sx, y = w.y * sy;
    return x >= float(view_.x) && x < float(view_.x + view_.w) && y >= float(view_.y) &&
           y < float(view_.y + view_.h);
}

void SdlInputBackend::press(Vec2 w, Input& input) {
    held_ = true;
    last_ = w;
    input.queuePointer(PointerEvent::Press, toView(w));
}

void SdlInputBackend::release(Vec2 w, Input& input) {
    held_ = false;
    // Cleared with every release; while it is set, handle() ignores mouse motion and mouse
    // releases.
    byFinger_ = false;
    input.queuePointer(PointerEvent::Release, toView(w));
}

bool SdlInputBackend::handle(const SDL_Event& e, Input& input, bool pointerBlocked) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as mouse events; the finger events below handle them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || held_) return false;
        if (pointerBlocked || !inView({float(e.button.x), float(e.button.y)})) return false;
        press({float(e.button.x), float(e.button.y)}, input);
        return true;
    case SDL_MOUSEBUTTONUP:
        // There is no inView() test, so a drag that ends on the bars still releases, at the
        // clamped position.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !held_ || byFinger_)
            return false;
        release({float(e.button.x), float(e.button.y)}, input);
        return true;
    case SDL_MOUSEMOTION:
        // Moves are queued without a held button too, so the game also sees hovering.
        if (e.motion.which == SDL_TOUCH_MOUSEID || byFinger_) return false;
        last_ = {float(e.motion.x), float(e.motion.y)};
        input.queuePointer(PointerEvent::Move, toView(last_));
        return true;
    case SDL_FINGERDOWN: {
        // SDL gives finger positions as fractions of the window; scaled to window coordinates,
        // they share the mouse's path.
        Vec2 w{e.tfinger.x * window_.x, e.tfinger.y * window_.y};
        if (held_ || pointerBlocked || !inView(w)) return false;
        byFinger_ = true;
        finger_ = e.tfinger.fingerId;
        press(w, input);
        return true;
    }
    case SDL_FINGERMOTION:
        // Other fingers are ignored until the one that pressed is lifted.
        if (!byFinger_ || e.tfinger.fingerId != finger_) return false;
        last_ = {e.tfinger.x * window_.x, e.tfinger.y * window_.y};
        input.queuePointer(PointerEvent::Move, toView(last_));
        return true;
    case SDL_FINGERUP:
        if (!byFinger_ || e.tfinger.fingerId != finger_) return false;
        release({e.tfinger.x * window_.x, e.tfinger.y * window_.y}, input);
        return true;
    case SDL_WINDOWEVENT:
        // A pointer held while the window loses focus would never see its release.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) release(last_, input);
        return false;
    case SDL_KEYDOWN:
        // Key repeats are dropped, so holding the key queues one "Cancel".
        if (e.key.repeat) return false;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            input.queueButton("Cancel");
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace eng
