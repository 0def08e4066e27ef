#pragma once
// `woolvale play --dev`: reloads the level file when it is saved, keeping the camera where it was. A
// file that does not load leaves the running scene as it is and its error in Engine::sceneError, which
// the development view shows.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace eng {

class Engine;

class LevelWatcher {
public:
    LevelWatcher(Engine& engine, bool enabled) : engine_(engine), enabled_(enabled) {}
    // Looks at the file now and then; reloads it once it has changed. True when it reloaded.
    bool poll();
    // Called with the error of a reload that failed.
    std::function<void(const std::string&)> onError;
    // Least time between two looks at the file.
    std::chrono::milliseconds interval{300};

private:
    Engine& engine_;
    bool enabled_;
    std::filesystem::path file_;
    std::filesystem::file_time_type stamp_{};
    std::chrono::steady_clock::time_point nextLook_{};
};

} // namespace eng
