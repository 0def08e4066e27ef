#pragma once
// `woolvale autoplay`: plays a level to its victory headless, from what the scene shows alone, with
// the taps a child would make: walk to the nearest free sheep, lead the chain into a pen's send-to
// zone once it is long enough for the room left, tap a wolf that is after a sheep, open a barn when the
// flock outside is too small. Or the whole game, from the menu through every level to the end-of-game
// scene. It saves the input it used as a recording (`run --input` replays it).

#include "app/Runner.h"
#include "engine/input/Input.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace app {

struct AutoPlayOptions {
    RunOptions run;         // scene, seed, fps, dumps, screenshot, log; `seconds`: the most it may take
    std::string recordFile; // where the input goes (default autoplay-SCENE.json)
    double linger = 0;      // game seconds it goes on after the win, without input (the victory screen)
    // From the menu (`run.scene`, default "menu"), every level in turn: the first not yet won is tapped,
    // played and left by its victory screen's button, until the menu shows the end of the game.
    bool allLevels = false;
    // In the game's window, at its size and pace, with sound; the taps go in as the player's do.
    bool window = false;
};

// How the auto-player's taps reach the game and how long its frames are. Left empty (headless): the
// taps go straight into the engine's input and every frame lasts 1/fps. The window gives its own: its
// SDL events, and the frame lengths its pacing makes (FrameDriver::next then keeps the dt it is given).
struct AutoPlayInput {
    std::function<void(eng::Engine&, eng::PointerEvent, eng::Vec2)> pointer;
    bool framesGiven = false;
};

// The auto-player as a session's driver; `options` must outlive it.
std::unique_ptr<FrameDriver> makeAutoPlayer(const AutoPlayOptions& options, AutoPlayInput input = {});

// `autoplay --window`: the options checked by runAutoPlay; exit status as runAutoPlay's.
int runAutoPlayInWindow(eng::Engine& engine, const AutoPlayOptions& options);

// Exit status: 0 when the level (with allLevels: the whole game) was won in time, 1 when it was not, 2 on bad
// arguments.
int runAutoPlay(eng::Engine& engine, const AutoPlayOptions& options);

} // namespace app
