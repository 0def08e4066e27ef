/*
 * Owns the SDL window, its renderer and the render device, and ties them to the engine's input.
 * open() builds them in that order, and the destructor takes them down in reverse. In a frame,
 * pollEvents() refreshes the view and feeds input, beginFrame() clears the window and narrows
 * drawing to the view, and endFrame() draws the overlay and presents. updateView() is the one
 * place where the view, the input mapping and the engine's screen size are brought into step.
 */
#include "engine/platform/Window.h"

#include "engine/core/Engine.h"
#include "engine/platform/GameView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
bool isMobile() {
    const char* p = SDL_GetPlatform();
    return std::strcmp(p, "Android") == 0 || std::strcmp(p, "iOS") == 0;
}
} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Probe only the display this desktop has: asking Wayland without one prints noise (about
    // XDG_RUNTIME_DIR) on every start.
    const char* asked0 = SDL_getenv("SDL_VIDEODRIVER");
    // An explicitly chosen driver or a Wayland display skips this block, leaving the choice to
    // SDL.
    if (!(asked0 && *asked0) && !SDL_getenv("WAYLAND_DISPLAY")) {
        if (!SDL_getenv("DISPLAY")) {
            error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that draw nowhere; only take them when asked to.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        // No Window exists yet, so the subsystem has to be shut down by hand here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = std::string("no display (only SDL's ") + driver + " video driver is available)";
        return nullptr;
    }
    // From here on, an early return destroys `w`, whose destructor frees whatever was created and
    // shuts the video subsystem down.
    std::unique_ptr<Window> w(new Window());
    w->minAspect_ = o.minAspect;
    w->maxAspect_ = o.maxAspect;
    // Landscape only: the game is laid out for it.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Makes Android's back button arrive as the key SDLK_AC_BACK, which SdlInputBackend turns into
    // "Cancel".
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = int(o.size.x), height = int(o.size.y);
    if (o.fullscreen || isMobile()) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        // Shrink to 90% of a small screen, keeping the shape.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The factor is at most 1, so a window is never enlarged. Asking for 1280x720 on a
            // usable area of 1280x720 gives 0.9 and a window of 1152x648. The lower limits below
            // match the minimum size set after creation.
            float k = std::min(
                {1.0f, 0.9f * float(usable.w) / float(width), 0.9f * float(usable.h) / float(height)});
            width = std::max(320, int(float(width) * k));
            height = std::max(180, int(float(height) * k));
        }
    }
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (!w->window_) {
        // The text is copied before returning, because SDL calls in the destructor could replace
        // it.
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    if (!o.software)
        w->renderer_ = SDL_CreateRenderer(
            w->window_, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Reached both when software drawing was asked for and when no accelerated renderer could be
    // made.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    // Records what the renderer reports, which can differ from what was asked, notably after the
    // software fallback.
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0)
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->device_ = std::make_unique<RenderDevice>(w->renderer_);
    // There is no engine at this point, so only the view and the input mapping are set;
    // pollEvents() later passes the engine its screen size.
    w->updateView(nullptr);
    return w;
}

Window::~Window() {
    // The device draws through the renderer, and the renderer belongs to the window, so they go in
    // this order.
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
}

void Window::updateView(Engine* engine) {
    Vec2 drawable = device_->outputSize();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    view_ = fitGameView(drawable, minAspect_, maxAspect_);
    input_.setView({float(ww), float(wh)}, drawable, view_);
    if (engine) engine->input().screenSize = gameViewSize();
}

void Window::toggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain fullscreen bit, so this is true for either
    // kind of fullscreen.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::pollEvents(Engine& engine) {
    // Done on each call, so the view is right even when no size event comes. The update inside the
    // loop makes events queued after a resize use the new mapping.
    updateView(&engine);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            updateView(&engine);
        // The hook sees each event before the game and keeps it by returning true. Quit and resize
        // are handled above it, so it cannot hold those back.
        if (eventHook && eventHook(e)) continue;
        input_.handle(e, engine.input(), pointerBlocked && pointerBlocked());
    }
    return open;
}

// Goes through SDL's queue, so the event takes effect in a later pollEvents() along the same path
// as a real mouse, including the hook and the blocking test.
void Window::pushPointer(PointerEvent kind, Vec2 viewPoint) {
    const Vec2 w = input_.toWindow(viewPoint);
    // SDL mouse positions are whole window units, so precision is lost on high-density screens: at
    // two pixels per unit with the view at 0, x = 101 becomes 50.5, is rounded to 51 and comes
    // back as 102.
    const int x = int(std::lround(w.x)), y = int(std::lround(w.y));
    SDL_Event e{};
    if (kind == PointerEvent::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_);
        e.motion.which = 0;
        e.motion.state = input_.held() ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = kind == PointerEvent::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_);
        // Any value but SDL_TOUCH_MOUSEID will do; handle() drops events that carry that one.
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = kind == PointerEvent::Press ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

void Window::beginFrame() {
    // The bars beside the game view stay black.
    device_->resetViewport();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Set last, so that what is drawn until endFrame() lands inside the game view.
    device_->setViewport(view_);
}

void Window::endFrame(Engine& engine) {
    // Lifts the limit to the game view, so the overlay can cover the bars too. It is drawn after
    // the scene and before presenting, and so appears on top.
    device_->resetViewport();
    if (overlay) overlay(engine);
    SDL_RenderPresent(renderer_);
}

} // namespace eng
