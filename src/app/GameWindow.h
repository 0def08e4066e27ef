#pragma once
// The game's window around a session: the window the project's render settings ask for, with its sound,
// the development view (F1) and full screen (F11). While it lives the engine draws into it; it leaves
// with the scene. `play`, the window replay and the window auto-player all run in it.

#include "app/Runner.h"
#include "engine/input/Input.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {
class DebugOverlay;
class Engine;
class Window;
} // namespace eng

namespace app {

// A frame longer than this (a stall, a debugger break) counts as this long, so the game never jumps.
constexpr double kLongestFrame = 0.1;
// Without the screen's refresh to wait for, frames are held to this rate.
constexpr double kFrameCap = 1.0 / 60.0;

class GameWindow {
public:
    // Opens the window (at `size` when given, else the settings' size) and its sound; nullptr with `error`
    // when there is no display or the settings are broken. Without `vsync` frames may come faster than
    // the screen's refresh (a replay sped up).
    static std::unique_ptr<GameWindow> open(eng::Engine& engine, std::string& error,
                                            std::optional<eng::Vec2> size = std::nullopt, bool vsync = true);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    eng::Window& window() { return *window_; }
    eng::DebugOverlay& overlay() { return *overlay_; }

    // Reads every waiting event; false once the player has closed the window.
    bool poll();
    bool closed() const { return closed_; }
    // Keeps the player's pointer and keys from the game (F1 and F11 still work): a replay plays only
    // what it recorded.
    void shutPlayerInput() { playerShut_ = true; }
    // A pointer event at a game-view pixel (origin bottom-left), put into SDL's queue and read at once,
    // so it reaches this frame's input, and the recording of it, by the player's own way in.
    void pushPointer(eng::PointerEvent kind, eng::Vec2 viewPoint);
    // Logs the window's size, video driver and renderer (once the scene has loaded).
    void logStart();

private:
    explicit GameWindow(eng::Engine& engine);
    eng::Engine& engine_;
    std::shared_ptr<eng::Window> window_;
    std::unique_ptr<eng::DebugOverlay> overlay_;
    bool closed_ = false, playerShut_ = false, pushing_ = false;
};

// How a session's frames follow the clock in the window.
enum class Pacing {
    Window, // as long as the window takes to show them (the screen's refresh, else 60 a second): the
            // measured length goes to the driver, which must keep it
    Driver  // as long as the driver says (a replay's recorded lengths), each shown for that long / speed
};

// `runSession` in the window: each frame reads the window's events first, then the driver queues its
// input, then the engine runs and draws the frame into the window. Closing the window ends the session.
int runSessionInWindow(eng::Engine& engine, const RunOptions& options, FrameDriver& driver,
                       GameWindow& window, Pacing pacing, double speed = 1);

} // namespace app
