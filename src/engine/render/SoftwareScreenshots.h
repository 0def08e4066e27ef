#pragma once
// The screenshot service of headless runs: draws the current scene with the software renderer at the
// input's screen size (the headless frame size) and writes a PNG.

#include "engine/platform/Screenshot.h"

namespace eng {

class SoftwareScreenshots : public ScreenshotService {
public:
    std::string capture(Engine& engine, const std::string& file) override;
};

} // namespace eng
