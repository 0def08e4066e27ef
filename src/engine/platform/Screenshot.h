#pragma once
// The renderer offers headless screenshots through this service (Engine::service<ScreenshotService>()).

#include <string>

namespace eng {

class Engine;

class ScreenshotService {
public:
    virtual ~ScreenshotService() = default;
    // Draws the current scene offscreen and writes a PNG; "" or the error.
    virtual std::string capture(Engine& engine, const std::string& file) = 0;
};

} // namespace eng
