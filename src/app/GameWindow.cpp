/*
 * Puts a window with sound and a debug overlay around an engine, filters its events, and runs a
 * session in it at a chosen pace. Events pass through one hook, which takes F11 first, then offers
 * them to the overlay, then holds back player input while that is shut. WindowDriver wraps another
 * FrameDriver: for each frame it polls the window, lets the inner driver do its part, and sleeps
 * where the pacing asks for it.
 */
#include "app/GameWindow.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/DebugOverlay.h"

#include <SDL.h>

#include <algorithm>

namespace app {

namespace {

// Quit and window events are not listed, so the window can still be closed while player input is
// shut.
bool isPlayerInput(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return true;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<GameWindow> GameWindow::open(eng::Engine& engine, std::string& error,
                                             std::optional<eng::Vec2> size, bool vsync) {
    eng::RenderSettings rs;
    error = eng::RenderSettings::read(engine.settings(), rs);
    if (!error.empty()) return nullptr;
    eng::WindowOptions wo;
    wo.size = size ? *size : rs.windowSize;
    wo.minAspect = rs.minAspect;
    wo.maxAspect = rs.maxAspect;
    wo.vsync = vsync;
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<GameWindow> gw(new GameWindow(engine));
    gw->window_ = eng::Window::open(wo, error);
    if (!gw->window_) return nullptr;
    eng::Window& w = *gw->window_;
    engine.setService<eng::Display>(gw->window_);
    // Sound only with a window: headless runs and tests stay silent and repeatable.
    eng::Audio::openDefaultDevice(engine);
    gw->overlay_ = std::make_unique<eng::DebugOverlay>(w.sdlWindow(), w.sdlRenderer());
    // The callbacks keep this raw pointer. It stays good because the object lives on the heap and
    // can be neither copied nor moved.
    GameWindow* self = gw.get();
    w.eventHook = [self](const SDL_Event& e) {
        // Key repeats are skipped, or holding F11 down would switch the mode back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
            self->window_->toggleFullscreen();
            return true;
        }
        // The overlay is asked before the shut test, so it still gets its keys and clicks during a
        // replay.
        if (self->overlay_->processEvent(e, self->engine_)) return true;
        // While shut, only what this program pushes itself gets through.
        return self->playerShut_ && isPlayerInput(e) && !self->pushing_;
    };
    w.pointerBlocked = [self] { return self->overlay_->wantsPointer(); };
    w.overlay = [self](eng::Engine& e) { self->overlay_->draw(e); };
    // The input's screen size is the game view from the first frame on.
    gw->closed_ = !w.pollEvents(engine);
    return gw;
}

GameWindow::GameWindow(eng::Engine& engine) : engine_(engine) {}

GameWindow::~GameWindow() {
    if (!window_) return; // it never opened
    // The scene and the overlay go before the window they draw into.
    engine_.unloadScene();
    // The callbacks use overlay_ and this object, and the window is shared and may outlive both,
    // so they are cleared before the overlay is freed.
    window_->eventHook = nullptr;
    window_->pointerBlocked = nullptr;
    window_->overlay = nullptr;
    overlay_.reset();
    eng::Audio::closeDevice(engine_);
    engine_.setService<eng::Display>(nullptr);
}

void GameWindow::logStart() {
    engine_.log().info("window: " + std::to_string(window_->gameView().w) + " x " +
                       std::to_string(window_->gameView().h) + ", video " +
                       std::string(SDL_GetCurrentVideoDriver()) + ", renderer " + window_->rendererName() +
                       (window_->vsync() ? ", vsync" : ""));
}

bool GameWindow::poll() {
    // closed_ is never set back here, so once the window has been closed every later call returns
    // false.
    if (!window_->pollEvents(engine_)) closed_ = true;
    return !closed_;
}

void GameWindow::pushPointer(eng::PointerEvent kind, eng::Vec2 viewPoint) {
    window_->pushPointer(kind, viewPoint);
    // The hook sees the event only when the queue is read, so the flag has to stay up for the
    // whole poll.
    pushing_ = true;
    poll();
    pushing_ = false;
}

namespace {

class WindowDriver : public FrameDriver {
public:
    // A speed that is zero, negative or NaN becomes 1, so next() never divides by zero.
    WindowDriver(FrameDriver& inner, GameWindow& window, Pacing pacing, double speed)
        : inner_(inner), window_(window), pacing_(pacing), speed_(speed > 0 ? speed : 1),
          ticks_(double(SDL_GetPerformanceFrequency())) {}

    std::string start(eng::Engine& engine) override {
        window_.logStart();
        last_ = SDL_GetPerformanceCounter();
        return inner_.start(engine);
    }
    int finish(eng::Engine& engine) override { return inner_.finish(engine); }

    bool next(eng::Engine& engine, float& dt, std::string& error) override {
        if (!window_.poll()) return false;
        if (pacing_ == Pacing::Window) {
            double spent = since(last_);
            // A frame that took 6 ms sleeps 10 ms: 16.67 less 6 is 10.67, and the cast drops the
            // fraction.
            if (!window_.window().vsync() && spent < kFrameCap) SDL_Delay(Uint32((kFrameCap - spent) * 1000));
            Uint64 now = SDL_GetPerformanceCounter();
            // On the first call last_ still dates from start(), so the time spent loading is left
            // out and the frame counts as 1/60 s. Later a stall of 2 s counts as 0.1 s.
            dt = first_ ? float(kFrameCap)
                        : float(std::clamp(double(now - last_) / ticks_, 0.0, kLongestFrame));
            first_ = false;
            last_ = now;
            return inner_.next(engine, dt, error);
        }
        if (!inner_.next(engine, dt, error)) return false;
        // The frame is shown once its recorded length (sped up) has passed since the last one.
        double wait = double(dt) / speed_ - since(last_);
        // A 20 ms frame at speed 2 is due 10 ms after the last one; if 4 ms have gone by, this
        // sleeps about 6. A late frame has a negative wait and is not made up for, since last_ is
        // taken afresh.
        if (wait > 0) SDL_Delay(Uint32(wait * 1000));
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

private:
    double since(Uint64 t) const { return double(SDL_GetPerformanceCounter() - t) / ticks_; }

    FrameDriver& inner_;
    GameWindow& window_;
    Pacing pacing_;
    double speed_, ticks_;
    Uint64 last_ = 0;
    bool first_ = true;
};

} // namespace

int runSessionInWindow(eng::Engine& engine, const RunOptions& options, FrameDriver& driver,
                       GameWindow& window, Pacing pacing, double speed) {
    WindowDriver wd(driver, window, pacing, speed);
    return runSession(engine, options, wd);
}

} // namespace app
