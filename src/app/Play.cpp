/*
 * Plays a scene in a window or headless, or replays a recorded input file, printing the engine's
 * log to standard output meanwhile. play() picks the route: an input file leads to replay(), the
 * headless option or a window that cannot open leads to playHeadless(), and otherwise
 * playInWindow() runs its own frame loop. Both play routes can record the session through
 * Recording, which is started once the scene has loaded and saved after the last frame.
 */
#include "app/App.h"

#include "app/GameWindow.h"
#include "app/Runner.h"
#include "engine/core/Codec.h"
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

// Saves the session's input when the play ends.
struct Recording {
    // Held by reference, so the options must outlive the recording.
    const PlayOptions& o;
    std::unique_ptr<eng::InputRecorder> recorder;
    void start(eng::Engine& engine) {
        // Without a file name the recorder stays null, and frame() and save() then do nothing.
        if (!o.recordFile.empty()) recorder = std::make_unique<eng::InputRecorder>(engine, o.scene, o.seed);
    }
    void frame(float dt) {
        if (recorder) recorder->frame(dt);
    }
    int save() {
        if (!recorder) return 0;
        std::string err = recorder->recording().save(o.recordFile);
        recorder.reset();
        // The comma expression prints the error and then gives 2 as the return value; the same
        // form is used below.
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
    // 5 * 60 frames of 1/60 s make five seconds of game time. Nothing sleeps here, so they pass as
    // fast as the engine can run them.
    for (int i = 0; i < 5 * 60 && !engine.quitRequested(); ++i) {
        rec.frame(1.0f / 60.0f);
        engine.frame(1.0f / 60.0f);
    }
    engine.unloadScene();
    return rec.save();
}

int playInWindow(eng::Engine& engine, GameWindow& gw, const PlayOptions& o) {
    std::string err = engine.loadSceneNow(o.scene);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    gw.logStart();

    Recording rec{o, nullptr};
    rec.start(engine);
    eng::LevelWatcher watcher(engine, o.dev);
    watcher.onError = [&](const std::string&) { gw.overlay().setOpen(true, engine); };

    eng::Window& window = gw.window();
    const double ticks = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = kFrameCap;
    while (gw.poll() && !engine.quitRequested()) {
        watcher.poll();
        // The recorder and the engine get the same float, so the recording holds the exact length
        // each frame ran with.
        rec.frame(float(dt));
        engine.frame(float(dt));
        if (!window.vsync()) {
            double spent = double(SDL_GetPerformanceCounter() - last) / ticks;
            if (spent < kFrameCap) SDL_Delay(Uint32((kFrameCap - spent) * 1000));
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // The measured time includes the sleep above. A frame that took 0.5 s is passed on, and
        // recorded, as 0.1 s.
        dt = std::clamp(double(now - last) / ticks, 0.0, kLongestFrame);
        last = now;
    }
    return rec.save();
}

// A recording watched in the window (headless without a display): the recorded scene and seed, every
// frame as long as it was, the recorded input alone. It ends in the state `run --input` ends in.
int replay(eng::Engine& engine, const PlayOptions& o) {
    if (!o.recordFile.empty()) return std::cerr << "--record and --input do not go together\n", 2;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(o.speed > 0 && o.speed <= 100)) return std::cerr << "--speed must be in (0, 100]\n", 2;
    eng::Json j;
    std::string err = eng::readJsonFile(o.inputFile, j);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    if (!eng::InputRecording::isRecording(j))
        return std::cerr << o.inputFile << ": expected a recording (play --record FILE saves one)\n", 2;
    eng::InputRecording rec;
    err = rec.fromJson(j, o.inputFile);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    RunOptions ro;
    // Scene and seed come from the recording; o.scene and o.seed have no effect in a replay.
    ro.scene = rec.scene;
    ro.seed = rec.seed;
    ro.dumpAt = o.dumpAt;
    ro.dumpFile = o.dumpFile;
    std::unique_ptr<FrameDriver> driver = makeReplayDriver(rec);
    std::unique_ptr<GameWindow> gw;
    if (!o.headless) {
        // The window opens at the recorded screen size. Above speed 1 vsync is off, because
        // waiting for the screen would hold frames back: at speed 4 a 1/60 s frame is due after
        // about 4 ms.
        gw = GameWindow::open(engine, err, rec.screen, o.speed <= 1);
        if (!gw) std::cerr << "woolvale: " << err << "; replaying headless instead\n";
    }
    int status = 0;
    if (gw) {
        gw->shutPlayerInput();
        status = runSessionInWindow(engine, ro, *driver, *gw, Pacing::Driver, o.speed);
    } else {
        status = runSession(engine, ro, *driver);
    }
    // Tested before the status, because the other message names the full number of recorded
    // frames, which a closed window may have cut short.
    if (gw && gw->closed())
        std::cout << "stopped replaying " << o.inputFile << ": the window was closed\n";
    else if (status == 0)
        std::cout << "replayed " << o.inputFile << " (" << rec.frameTimes.size() << " frames of " << rec.scene
                  << ")\n";
    return status;
}

} // namespace

int play(eng::Engine& engine, const PlayOptions& o) {
    int sink =
        engine.log().addSink([](const eng::LogLine& l) { std::cout << eng::Log::format(l) << std::endl; });
    // Takes the sink away on each return path below. It is declared before the window, so it is
    // destroyed after it, and lines logged while the window closes are still printed.
    struct RemoveSink {
        eng::Engine& e;
        int id;
        ~RemoveSink() { e.log().removeSink(id); }
    } removeSink{engine, sink};
    if (!o.inputFile.empty()) return replay(engine, o);
    if (!o.dumpFile.empty() || !o.dumpAt.empty())
        return std::cerr << "--dump and --dump-at go with --input (a replay)\n", 2;
    // Seeded before the scene loads, so that any random draws made while loading follow the seed
    // as well.
    engine.random().setSeed(o.seed);
    if (o.headless) return playHeadless(engine, o);

    // GameWindow::open() reads the same settings, but a failure there leads to the headless
    // fallback. Reading them here first makes broken settings an error with status 2.
    eng::RenderSettings rs;
    std::string err = eng::RenderSettings::read(engine.settings(), rs);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    std::unique_ptr<GameWindow> gw = GameWindow::open(engine, err);
    if (!gw) {
        std::cerr << "woolvale: " << err << "; running the headless demo instead\n";
        return playHeadless(engine, o);
    }
    return playInWindow(engine, *gw, o);
}

} // namespace app
