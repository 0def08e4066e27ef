#include "engine/core/Assets.h"

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"

#include <fstream>
#include <sstream>

namespace eng {

namespace {
struct KindEntry {
    std::string name;
    Assets::Loader loader;
};
std::map<std::type_index, KindEntry>& kinds() {
    static std::map<std::type_index, KindEntry> k;
    return k;
}

std::string displayPath(const std::filesystem::path& p) {
    return p.lexically_normal().string();
}

// Templates: assets/templates/NAME.json, one object as in a scene file. Checked by building it once.
const AssetKindRegistrar
    templateKind(typeid(Template), "template",
                 [](Engine& engine, const std::string& name, std::string& error) -> std::shared_ptr<void> {
                     std::filesystem::path file = engine.assets().locate("templates/" + name + ".json");
                     if (file.empty()) {
                         error = "unknown template \"" + name + "\" (no templates/" + name +
                                 ".json in the asset folders)";
                         return nullptr;
                     }
                     auto t = std::make_shared<Template>();
                     t->name = name;
                     t->file = displayPath(file);
                     error = readJsonFile(file, t->object);
                     if (!error.empty()) return nullptr;
                     // A template that includes itself would recurse for ever: stop at a sane depth.
                     static int depth = 0;
                     if (depth > 16) {
                         error = "templates nest too deep (does \"" + name + "\" include itself?)";
                         return nullptr;
                     }
                     ++depth;
                     error = checkTemplate(engine, *t);
                     --depth;
                     if (!error.empty()) return nullptr;
                     return t;
                 });

// Curves: assets/curves/NAME.json in the curve form of level files.
const AssetKindRegistrar
    curveKind(typeid(Curve), "curve",
              [](Engine& engine, const std::string& name, std::string& error) -> std::shared_ptr<void> {
                  std::filesystem::path file = engine.assets().locate("curves/" + name + ".json");
                  if (file.empty()) {
                      error = "unknown curve \"" + name + "\"";
                      return nullptr;
                  }
                  Json j;
                  error = readJsonFile(file, j);
                  if (!error.empty()) return nullptr;
                  struct Ctx : ReadContext {
                      void later(Later) override {}
                      SceneObject* resolvePath(const std::string&) override { return nullptr; }
                      std::shared_ptr<void> findAsset(const std::type_info&, const std::string&,
                                                      std::string& e) override {
                          e = "a curve asset cannot name another asset";
                          return nullptr;
                      }
                  } ctx;
                  auto c = std::make_shared<Curve>();
                  if (!Codec<Curve>::read(j, *c, ctx)) {
                      error = displayPath(file) + ": " + ctx.error();
                      return nullptr;
                  }
                  c->name = name;
                  return c;
              });
} // namespace

Assets::Assets(Engine& engine) : engine_(engine) {}

void Assets::registerKind(const std::type_info& kind, std::string name, Loader loader) {
    kinds()[kind] = {std::move(name), std::move(loader)};
}

std::string Assets::kindName(const std::type_info& kind) {
    auto it = kinds().find(kind);
    return it == kinds().end() ? std::string("asset") : it->second.name;
}

std::filesystem::path Assets::locate(const std::filesystem::path& relative) const {
    for (auto& f : folders) {
        std::error_code ec;
        auto p = f / relative;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::shared_ptr<void> Assets::find(const std::type_info& kind, const std::string& name, std::string& error) {
    auto key = std::make_pair(std::type_index(kind), name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto k = kinds().find(kind);
    if (k == kinds().end()) {
        error = "no loader for assets of this kind (\"" + name + "\")";
        return nullptr;
    }
    auto asset = k->second.loader(engine_, name, error);
    if (asset) cache_[key] = asset;
    return asset;
}

void Assets::add(const std::type_info& kind, const std::string& name, std::shared_ptr<void> asset) {
    cache_[std::make_pair(std::type_index(kind), name)] = std::move(asset);
}

std::string readJsonFile(const std::filesystem::path& file, Json& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return displayPath(file) + ": cannot open the file";
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    try {
        out = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        size_t pos = std::min(size_t(e.byte), text.size());
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < pos; ++i) {
            if (text[i] == '\n')
                line++, col = 1;
            else
                col++;
        }
        std::string what = e.what();
        auto cut = what.find("syntax error");
        return displayPath(file) + ":" + std::to_string(line) + ":" + std::to_string(col) +
               ": not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut));
    }
    return {};
}

} // namespace eng
