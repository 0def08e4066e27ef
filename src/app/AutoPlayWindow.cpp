// `woolvale autoplay --window`: the auto-player in the game's own window. Its taps are mouse events
// pushed into SDL's queue and read by the window as the player's clicks are, at the window's size; its
// frames are as long as the window takes to show them, so the recording it saves replays like a
// player's session.

#include "app/AutoPlay.h"
#include "app/GameWindow.h"

#include "engine/core/Engine.h"

#include <iostream>

namespace app {

int runAutoPlayInWindow(eng::Engine& engine, const AutoPlayOptions& options) {
    std::string err;
    std::unique_ptr<GameWindow> gw = GameWindow::open(engine, err);
    if (!gw) return std::cerr << "autoplay --window: " << err << "\n", 2;
    AutoPlayInput in;
    in.framesGiven = true;
    GameWindow* window = gw.get();
    in.pointer = [window](eng::Engine&, eng::PointerEvent kind, eng::Vec2 at) {
        window->pushPointer(kind, at);
    };
    std::unique_ptr<FrameDriver> player = makeAutoPlayer(options, std::move(in));
    return runSessionInWindow(engine, options.run, *player, *gw, Pacing::Window);
}

} // namespace app
