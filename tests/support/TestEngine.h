#pragma once
// A small fixture for engine and game tests: an engine on the source tree's content, its log
// captured, and helpers to step frames with a fixed frame time.

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

inline std::filesystem::path sourceRoot() {
    return WOOLVALE_SOURCE_ROOT;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(sourceRoot()) {
        engine.settings().loadFile((sourceRoot() / "assets" / "project.json").string());
        engine.log().setCapture(true);
    }

    // Steps `n` frames of `dt` seconds.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    // Steps frames until `seconds` of game time have passed.
    void runFor(double seconds, float dt = 1.0f / 60) {
        double end = engine.time().gameTime + seconds;
        while (engine.time().gameTime + 1e-9 < end)
            engine.frame(dt);
    }
    bool logged(const std::string& text) { return engine.log().contains(eng::LogLevel::Info, text); }
    bool loggedError(const std::string& text) { return engine.log().contains(eng::LogLevel::Error, text); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : engine.log().captured())
            if (l.level == eng::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    eng::Engine engine;
};

// Runs the woolvale binary with arguments; returns its exit status and fills `output` with stdout+stderr.
int runWoolvale(const std::string& args, std::string* output = nullptr);
std::string readFile(const std::filesystem::path& p);
std::filesystem::path tempDir(const std::string& name);

} // namespace test
