#pragma once
// The engine: clock, shared random generator, log, debug drawing, input, project settings, assets,
// the current scene, scene loading and quitting. Services are reached through this context object
// (behaviours get it from their scene), never through globals, so tests can make as many as they like.

#include "engine/core/Assets.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Jobs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace eng {

class Engine {
public:
    // `contentRoot` holds levels/ and assets/ (may be empty for scenes made in code).
    explicit Engine(std::filesystem::path contentRoot = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- services ---
    Time& time() { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    DebugDraw& debugDraw() { return debugDraw_; }
    Input& input() { return input_; }
    Settings& settings() { return settings_; }
    Assets& assets() { return assets_; }
    // The worker threads of the per-object passes; sized from settings().threads at each frame.
    Jobs& jobs() { return jobs_; }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }

    // Facilities keep process-level state here, one value per type (the window, the audio device ...).
    template <class T> T* service() const;
    template <class T> void setService(std::shared_ptr<T> s) { services_[typeid(T)] = std::move(s); }

    // --- scenes ---
    Scene* scene() const { return scene_.get(); }
    // A fresh empty scene, running at once (tests and tools build scenes in code this way).
    Scene& newScene(const std::string& name = "scene");
    // Loads a scene file now, replacing the current scene; on error logs nothing and returns the error.
    std::string loadSceneNow(const std::string& nameOrFile);
    // Asks for a scene by name; it replaces the whole current scene at the end of this frame. When that
    // load fails, the current scene stays, the error is logged and kept in `sceneError`, and
    // `onFailure` (if any) runs, so whoever asked can undo what it did for the launch.
    void loadScene(const std::string& name, std::function<void(const std::string&)> onFailure = {}) {
        pendingScene_ = name;
        pendingFailure_ = std::move(onFailure);
    }
    const std::string& pendingScene() const { return pendingScene_; }
    // The file the current scene was loaded from (empty for a scene made in code).
    const std::filesystem::path& currentSceneFile() const { return currentSceneFile_; }
    // levels/NAME.json, or the path itself when it names a file.
    std::filesystem::path sceneFile(const std::string& nameOrFile) const;

    // Ends the current scene now (its behaviours get their disabled and destroyed moments).
    void unloadScene() { scene_.reset(); }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- the frame ---
    // Runs one frame of `dt` seconds of game time (see Scene.h for the order).
    void frame(float dt);
    // The most physics steps one frame may run; a stalled frame drops the rest of the backlog.
    static constexpr int kMaxPhysicsStepsPerFrame = 8;
    int physicsStepsLastFrame() const { return stepsLastFrame_; }

    // Whether the development view is on (debug overlay and debug drawing are shown).
    bool developmentView = false;
    // The last scene that failed to load (or reload) and why; the development view shows it until it
    // is dismissed.
    std::string sceneError;

private:
    void installScene(std::unique_ptr<Scene> s);

    std::filesystem::path contentRoot_;
    Time time_;
    Log log_;
    Random random_;
    DebugDraw debugDraw_;
    Input input_;
    Settings settings_;
    Assets assets_;
    Jobs jobs_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::filesystem::path currentSceneFile_;
    std::function<void(const std::string&)> pendingFailure_;
    bool quitRequested_ = false;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

template <class T> T* Engine::service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

} // namespace eng
