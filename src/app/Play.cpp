#include "app/App.h"

#include "engine/core/Log.h"

#include <iostream>

namespace app {

// Until the window arrives: a headless demo that runs the scene for a few seconds and prints the log.
int play(eng::Engine& engine, const PlayOptions& o) {
    engine.log().addSink([](const eng::LogLine& l) { std::cout << eng::Log::format(l) << "\n"; });
    engine.random().setSeed(o.seed);
    std::string err = engine.loadSceneNow(o.scene);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    for (int i = 0; i < 5 * 60 && !engine.quitRequested(); ++i)
        engine.frame(1.0f / 60.0f);
    return 0;
}

} // namespace app
