#pragma once
// Window: the game's SDL window and its renderer, shown to the engine as its Display. It keeps the
// game view at a sensible aspect (GameView.h) as the window is resized or turned, feeds pointer and
// key events to the input (SdlInputBackend.h) and draws an optional overlay over the whole window.
// Resizable on desktops; fullscreen on phones and tablets.

#include "engine/platform/SdlInputBackend.h"
#include "engine/render/Display.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Engine;

struct WindowOptions {
    std::string title = "Woolvale";
    Vec2 size{1280, 720};    // first size on desktops, pixels (shrunk to fit the screen)
    float minAspect = 1.25f; // see GameView.h
    float maxAspect = 2.4f;
    bool fullscreen = false; // always on phones and tablets
    bool software = false;   // the software renderer even when the machine has a faster one
    bool vsync = true;       // wait for the screen's refresh when the renderer can
};

class Window : public Display {
public:
    // Starts SDL's video and opens the window; nullptr with `error` when there is no display.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window() override;

    RenderDevice& device() override { return *device_; }
    void beginFrame() override;
    void endFrame(Engine& engine) override;

    // Handles every waiting event: pointer and keys into the input, resizes into the game view and
    // the input's screen size. Returns false once the player closed the window.
    bool pollEvents(Engine& engine);
    // Puts a left-button press, move or release at a game-view pixel (origin bottom-left) into SDL's
    // event queue, where the next pollEvents reads it as it reads the player's mouse: the auto-player's
    // taps in the window take the player's own way in.
    void pushPointer(PointerEvent kind, Vec2 viewPoint);

    // The game view inside the window's pixels (origin top-left).
    const PixelRect& gameView() const { return view_; }
    Vec2 gameViewSize() const { return {float(view_.w), float(view_.h)}; }
    // The SDL renderer's name ("opengl", "software" …) and whether it waits for the screen's refresh.
    std::string rendererName() const;
    bool vsync() const { return vsync_; }
    void toggleFullscreen();

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // Sees every event first; returning true keeps it from the game (the debug overlay's clicks).
    std::function<bool(const SDL_Event&)> eventHook;
    // Whether new presses are kept from the game (the pointer is over the debug overlay).
    std::function<bool()> pointerBlocked;
    // Drawn after the scene, over the whole window.
    std::function<void(Engine&)> overlay;

private:
    Window() = default;
    void updateView(Engine* engine);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    SdlInputBackend input_;
    PixelRect view_{0, 0, 1, 1};
    float minAspect_ = 1.25f, maxAspect_ = 2.4f;
    bool vsync_ = false;
};

} // namespace eng
