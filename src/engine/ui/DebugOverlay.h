#pragma once
// DebugOverlay: the development view of the window, in Dear ImGui. F1 opens and closes it; while it
// is open the engine's development view is on (debug lines show), an engine panel gives the frame
// rate, the scene and the pointer, and every running behaviour that defines onDebugOverlay is called
// each frame to draw its own controls (DebugGui.h).

#include <SDL.h>

namespace eng {

class Engine;
class Scene;

class DebugOverlay {
public:
    DebugOverlay(SDL_Window* window, SDL_Renderer* renderer);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool isOpen() const { return open_; }
    // Opens or closes it; the engine's development view follows.
    void setOpen(bool open, Engine& engine);
    void toggle(Engine& engine) { setOpen(!open_, engine); }

    // Gives an event to the overlay. Returns true when the overlay keeps it (F1 itself).
    bool processEvent(const SDL_Event& e, Engine& engine);
    // Whether the pointer is over the overlay's controls, so presses stay away from the game.
    bool wantsPointer() const;
    // Draws the overlay over the whole window (when open).
    void draw(Engine& engine);

private:
    void enginePanel(Engine& engine);
    bool open_ = false;
    float smoothedFrame_ = 1.0f / 60;
};

// Calls onDebugOverlay on every behaviour of the scene that defines it and is running; returns how
// many were called.
int runDebugOverlayMoments(Scene& scene);

} // namespace eng
