#pragma once
// The "render" section of the project settings (assets/project.json):
//   "render": {"frameSize": [1280, 720], "windowSize": [1280, 720], "aspectRange": [1.25, 2.4]}

#include "engine/core/Math.h"

#include <string>

namespace eng {

class Settings;

struct RenderSettings {
    Vec2 frameSize{1280, 720};  // headless frames and screenshots, pixels; default 1280 x 720
    Vec2 windowSize{1280, 720}; // the window's first size on desktops, pixels; default 1280 x 720
    float minAspect = 1.25f;    // the game view is pillarboxed below this width / height; default 1.25
    float maxAspect = 2.4f;     // and letterboxed above it; default 2.4 (wide phones fit)

    // Reads the section; missing keys keep their defaults. "" or the error.
    static std::string read(const Settings& settings, RenderSettings& out);
};

} // namespace eng
