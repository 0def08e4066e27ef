/*
 * Polls the current scene's file and reloads it when its write time differs from the stored one.
 * The stored path and time carry over between calls: a path that differs from the stored one only
 * sets them, and a later change triggers the load.
 */
#include "engine/debug/LevelWatcher.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace eng {

bool LevelWatcher::poll() {
    if (!enabled_ || !engine_.scene()) return false;
    auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return false;
    nextLook_ = now + interval;
    std::error_code ec;
    const std::filesystem::path& file = engine_.currentSceneFile();
    if (file.empty()) return false;
    auto stamp = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    if (file != file_) { // a new scene: watch its file from now on
        file_ = file;
        stamp_ = stamp;
        return false;
    }
    if (stamp == stamp_) return false;
    // Stored before loading, so a file that fails to load is tried again once it is saved anew,
    // not at each look.
    stamp_ = stamp;

    // Copied as values, since the load may replace the scene and its camera.
    Vec3 camera{0};
    float size = 0;
    bool hadCamera = false;
    if (Camera* c = Camera::main(*engine_.scene())) {
        camera = c->object().position();
        size = c->orthographicSize;
        hadCamera = true;
    }
    std::string err = engine_.loadSceneNow(file.string());
    if (!err.empty()) {
        engine_.log().error("reload: " + err);
        engine_.sceneError = err;
        if (onError) onError(err);
        return false;
    }
    engine_.sceneError.clear();
    // The camera's behaviours start in the next frame, from where the designer was looking.
    if (Camera* c = Camera::main(*engine_.scene()); c && hadCamera) {
        c->object().setPosition(camera);
        c->orthographicSize = size;
    }
    engine_.log().info("reloaded " + file.string());
    return true;
}

} // namespace eng
