#pragma once
// Named assets: templates, curves, and whatever kinds other facilities register (sprites, sounds,
// animation controllers). A field that holds std::shared_ptr<T> is written in level files as the
// asset's name; the loader for T finds it under the asset folders and caches it.

#include "engine/core/Codec.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Engine;

struct Asset {
    std::string name;
    virtual ~Asset() = default;
};

// A reusable object (a sheep kind, a fence piece): the JSON of one object, as in a scene file. Held by
// a shared pointer, its objects' lazy parts keep it (and the JSON they are built from) alive.
struct Template : Asset, std::enable_shared_from_this<Template> {
    Json object;
    std::string file;
};

class Assets {
public:
    // Makes the asset called `name`, or returns nullptr with a clear error.
    using Loader = std::function<std::shared_ptr<void>(Engine&, const std::string& name, std::string& error)>;

    explicit Assets(Engine& engine);

    // Folders searched in order for asset files (the content root's assets/ first, then generated art).
    std::vector<std::filesystem::path> folders;
    // The first existing file `relative` under the folders; empty when none.
    std::filesystem::path locate(const std::filesystem::path& relative) const;

    std::shared_ptr<void> find(const std::type_info& kind, const std::string& name, std::string& error);
    template <class T> std::shared_ptr<T> get(const std::string& name, std::string* error = nullptr) {
        std::string e;
        auto p = std::static_pointer_cast<T>(find(typeid(T), name, e));
        if (error) *error = e;
        return p;
    }
    // Puts an asset made in code under a name (tests, pictures from downloads).
    void add(const std::type_info& kind, const std::string& name, std::shared_ptr<void> asset);
    template <class T> void add(std::shared_ptr<T> asset) { add(typeid(T), asset->name, asset); }
    void clearCache() { cache_.clear(); }

    // Process-wide loaders, registered by facilities at static-initialisation time.
    static void registerKind(const std::type_info& kind, std::string kindName, Loader loader);
    static std::string kindName(const std::type_info& kind);

private:
    Engine& engine_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

struct AssetKindRegistrar {
    AssetKindRegistrar(const std::type_info& kind, std::string name, Assets::Loader loader) {
        Assets::registerKind(kind, std::move(name), std::move(loader));
    }
};

// Values nested deeper than this are refused before they are read: copying, printing and destroying
// a JSON value recurse once per level.
inline constexpr int kMaxJsonDepth = 128;

// Reads a JSON file; "" or the one-line error with line and column (bad syntax, a number beyond what
// a double holds, values nested deeper than kMaxJsonDepth), naming the field where it can.
std::string readJsonFile(const std::filesystem::path& file, Json& out);
// The same for text already in memory; `source` names it in errors.
std::string readJsonText(const std::string& text, const std::string& source, Json& out);

} // namespace eng
