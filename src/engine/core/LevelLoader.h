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
class Behaviour;
struct FieldInfo;

// What an object keeps of the children a template marked "lazy" until they are made: where their
// JSON is (in the template, kept alive here) and the fields whose references point into them.
struct LazyParts {
    struct Part {
        std::shared_ptr<const Template> owner; // whose JSON `json` is
        const Json* json;                      // the child, as the template writes it
        Ref<SceneObject> base;                 // the template's root: paths in the JSON are relative to it
        size_t index;                          // its place among the children when it was left out
    };
    struct Field {
        Ref<Behaviour> behaviour;
        const FieldInfo* field;
        const Json* json; // the field's value in `owner`'s JSON, read again once the parts exist
        std::shared_ptr<const Template> owner;
        Ref<SceneObject> base;
    };
    std::vector<Part> parts;
    std::vector<Field> fields;

    // The object's record, made on first use.
    static LazyParts& of(SceneObject& o);
    // Takes the record off the object (it has nothing left to make).
    static std::unique_ptr<LazyParts> take(SceneObject& o);
    // Moves `child` of `parent` to `index` among its siblings.
    static void place(SceneObject& parent, SceneObject& child, size_t index);
};

// Builds the lazy parts of `o` and fills in the references that waited for them; "" or an error.
std::string buildLazyParts(SceneObject& o);

// Reads a scene file into a new scene that has not begun (no behaviour has been created yet).
std::string loadSceneFile(Engine& engine, const std::filesystem::path& file, std::unique_ptr<Scene>& out);
std::string loadSceneJson(Engine& engine, const Json& j, const std::string& source,
                          std::unique_ptr<Scene>& out);

// Builds a template's objects under `parent` in `scene`. Returns the root, or nullptr with `error`.
// In a running scene the new objects are created active at once.
// Children marked "lazy" are left for SceneObject::makeLazyParts when the template is held by a shared
// pointer (an asset); with `lazyParts` false, or a template of no owner, everything is built now.
SceneObject* buildTemplate(Scene& scene, const Template& tpl, SceneObject* parent, std::string& error,
                           bool lazyParts = true);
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
