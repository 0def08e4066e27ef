#pragma once
// SDL events into the engine's input: the mouse's left button and the first finger as the primary
// pointer, Escape and the Android back key as the virtual button "Cancel". Positions become pixels
// of the game view with the origin at its bottom-left. A press on the bars beside the game view is
// ignored; a release always reaches the game, so the pointer never stays held.

#include "engine/input/Input.h"
#include "engine/render/Sprite.h"

#include <SDL.h>

namespace eng {

class SdlInputBackend {
public:
    // The window's size in SDL's window coordinates, its drawable size in pixels, and the game view
    // inside the drawable (pixels, origin top-left).
    void setView(Vec2 windowSize, Vec2 drawableSize, PixelRect view);
    // Game-view pixels (origin bottom-left) of a point in window coordinates.
    Vec2 toView(Vec2 window) const;
    // The window coordinates of a game-view pixel (origin bottom-left): toView's inverse.
    Vec2 toWindow(Vec2 view) const;

    // Feeds one event; `pointerBlocked` keeps new presses away (the debug overlay has the pointer).
    // Returns true when the event was pointer or key input that it used.
    bool handle(const SDL_Event& e, Input& input, bool pointerBlocked = false);
    bool held() const { return held_; }

private:
    bool inView(Vec2 window) const;
    void press(Vec2 window, Input& input);
    void release(Vec2 window, Input& input);

    Vec2 window_{1280, 720};
    Vec2 drawable_{1280, 720};
    PixelRect view_{0, 0, 1280, 720};
    bool held_ = false;
    bool byFinger_ = false;
    SDL_FingerID finger_ = 0;
    Vec2 last_{0};
};

} // namespace eng
