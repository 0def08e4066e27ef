#pragma once
// What the fuzz targets share: one engine on the source tree's content, kept for the whole run so
// every input pays only for its own work, and a short headless run of a loaded scene.

#include "engine/core/Engine.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline eng::Engine& engine() {
    static eng::Engine* e = [] {
        auto* made = new eng::Engine(WOOLVALE_SOURCE_ROOT);
        made->settings().loadFile(std::string(WOOLVALE_SOURCE_ROOT) + "/assets/project.json");
        made->assets().folders.push_back(WOOLVALE_GENERATED_DIR); // the art drawn at build time
        return made;
    }();
    return *e;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A file of this process holding `bytes` (scenes and templates are read from files).
inline std::filesystem::path writeInput(const std::string& name, const std::string& bytes) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("woolvale-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::path file = dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// Plays the current scene for half a second of game time, then drops it.
inline void playBriefly(eng::Engine& e) {
    e.random().setSeed(1);
    for (int i = 0; i < 30 && e.scene(); ++i)
        e.frame(1.0f / 60);
    e.unloadScene();
}

} // namespace fuzz
