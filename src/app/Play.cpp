#include "app/App.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/debug/LevelWatcher.h"
#include "engine/input/InputRecording.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/DebugOverlay.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

namespace app {

namespace {

// A frame longer than this (a stall, a debugger break) counts as this long, so the game never jumps.
constexpr double kLongestFrame = 0.1;
// Without the screen's refresh to wait for, frames are held to this rate.
constexpr double kFrameCap = 1.0 / 60.0;

// Saves the session's input when the play ends.
struct Recording {
    const PlayOptions& o;
    std::unique_ptr<eng::InputRecorder> recorder;
    void start(eng::Engine& engine) {
        if (!o.recordFile.empty()) recorder = std::make_unique<eng::InputRecorder>(engine, o.scene, o.seed);
    }
    void frame(float dt) {
        if (recorder) recorder->frame(dt);
    }
    int save() {
        if (!recorder) return 0;
        std::string err = recorder->recording().save(o.recordFile);
        recorder.reset();
        if (!err.empty()) return std::cerr << err << "\n", 2;
        std::cout << "recorded " << o.recordFile << "\n";
        return 0;
    }
};

// Without a display: runs the scene for a few seconds at a fixed frame time and prints its log.
int playHeadless(eng::Engine& engine, const PlayOptions& o) {
    std::string err = engine.loadSceneNow(o.scene);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    Recording rec{o, nullptr};
    rec.start(engine);
    for (int i = 0; i < 5 * 60 && !engine.quitRequested(); ++i) {
        rec.frame(1.0f / 60.0f);
        engine.frame(1.0f / 60.0f);
    }
    engine.unloadScene();
    return rec.save();
}

int playInWindow(eng::Engine& engine, const std::shared_ptr<eng::Window>& window, const PlayOptions& o) {
    engine.setService<eng::Display>(window);
    // The scene and the overlay go before the window they draw into.
    struct Teardown {
        eng::Engine& engine;
        ~Teardown() {
            engine.unloadScene();
            engine.setService<eng::Display>(nullptr);
        }
    } teardown{engine};
    // Sound only with a window: headless runs and tests stay silent and repeatable.
    eng::Audio::openDefaultDevice(engine);
    struct CloseAudio {
        eng::Engine& engine;
        ~CloseAudio() { eng::Audio::closeDevice(engine); }
    } closeAudio{engine};
    eng::DebugOverlay overlay(window->sdlWindow(), window->sdlRenderer());
    window->eventHook = [&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
            window->toggleFullscreen();
            return true;
        }
        return overlay.processEvent(e, engine);
    };
    window->pointerBlocked = [&] { return overlay.wantsPointer(); };
    window->overlay = [&](eng::Engine& e) { overlay.draw(e); };
    struct Unhook {
        eng::Window& w;
        ~Unhook() {
            w.eventHook = nullptr;
            w.pointerBlocked = nullptr;
            w.overlay = nullptr;
        }
    } unhook{*window};

    window->pollEvents(engine); // the input's screen size is the game view from the first frame on
    std::string err = engine.loadSceneNow(o.scene);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    engine.log().info("window: " + std::to_string(window->gameView().w) + " x " +
                      std::to_string(window->gameView().h) + ", video " +
                      std::string(SDL_GetCurrentVideoDriver()) + ", renderer " + window->rendererName() +
                      (window->vsync() ? ", vsync" : ""));

    Recording rec{o, nullptr};
    rec.start(engine);
    eng::LevelWatcher watcher(engine, o.dev);
    watcher.onError = [&](const std::string&) { overlay.setOpen(true, engine); };

    const double ticks = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = kFrameCap;
    while (window->pollEvents(engine) && !engine.quitRequested()) {
        watcher.poll();
        rec.frame(float(dt));
        engine.frame(float(dt));
        if (!window->vsync()) {
            double spent = double(SDL_GetPerformanceCounter() - last) / ticks;
            if (spent < kFrameCap) SDL_Delay(Uint32((kFrameCap - spent) * 1000));
        }
        Uint64 now = SDL_GetPerformanceCounter();
        dt = std::clamp(double(now - last) / ticks, 0.0, kLongestFrame);
        last = now;
    }
    return rec.save();
}

} // namespace

int play(eng::Engine& engine, const PlayOptions& o) {
    int sink =
        engine.log().addSink([](const eng::LogLine& l) { std::cout << eng::Log::format(l) << std::endl; });
    struct RemoveSink {
        eng::Engine& e;
        int id;
        ~RemoveSink() { e.log().removeSink(id); }
    } removeSink{engine, sink};
    engine.random().setSeed(o.seed);
    if (o.headless) return playHeadless(engine, o);

    eng::RenderSettings rs;
    std::string err = eng::RenderSettings::read(engine.settings(), rs);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    eng::WindowOptions wo;
    wo.size = rs.windowSize;
    wo.minAspect = rs.minAspect;
    wo.maxAspect = rs.maxAspect;
    std::shared_ptr<eng::Window> window = eng::Window::open(wo, err);
    if (!window) {
        std::cerr << "woolvale: " << err << "; running the headless demo instead\n";
        return playHeadless(engine, o);
    }
    return playInWindow(engine, window, o);
}

} // namespace app
