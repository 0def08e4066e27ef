#pragma once
// The level loader: JSON scene files and templates into scene objects (format: docs/levels.md).
// A bad file gives one clear error naming the file, the object path, the field and what was expected,
// and loads nothing.

#include "engine/core/Assets.h"
#include "engine/core/Codec.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace eng {

// Objects nest at most this deep in a scene, templates included.
inline constexpr int kMaxObjectDepth = 40;

class Engine;
class Scene;
class SceneObject;

// Reads a scene file into a new scene that has not begun (no behaviour has been created yet).
std::string loadSceneFile(Engine& engine, const std::filesystem::path& file, std::unique_ptr<Scene>& out);
std::string loadSceneJson(Engine& engine, const Json& j, const std::string& source,
                          std::unique_ptr<Scene>& out);

// Builds a template's objects under `parent` in `scene`. Returns the root, or nullptr with `error`.
// In a running scene the new objects are created active at once.
SceneObject* buildTemplate(Scene& scene, const Template& tpl, SceneObject* parent, std::string& error);
// Builds a template once in a scratch scene to report its errors when it is first loaded.
std::string checkTemplate(Engine& engine, const Template& tpl);

// Extra top-level sections of scene files, handled by facilities (for example "navigation").
// The handler runs after the objects exist and before any behaviour is created; "" or an error.
using SceneSectionHandler = std::function<std::string(Scene&, const Json&)>;
void registerSceneSection(const std::string& key, SceneSectionHandler handler);

struct SceneSectionRegistrar {
    SceneSectionRegistrar(const std::string& key, SceneSectionHandler h) {
        registerSceneSection(key, std::move(h));
    }
};

} // namespace eng
