/*
 * Converts materials between JSON and memory, and registers the loader for material assets. A
 * string in a level is looked up as an asset through the ReadContext and copied, while an object
 * is read key by key in readMaterial, which the asset loader also calls. The context's fieldPath
 * follows the key being read, so it has to be put back before returning.
 */
#include "engine/render/Material.h"

#include "engine/core/Engine.h"

namespace eng {

Vec2 Material::textureOffset(const std::string& property) const {
    // Uses find because operator[] would insert an entry for a property that was never set, which
    // a const method cannot do.
    auto it = offsets.find(property);
    return it == offsets.end() ? Vec2(0) : it->second;
}

// Keys that are absent leave their fields in out as they were, so callers pass in a default
// material. Reading stops at the first failure, and out may by then be partly changed.
bool readMaterial(const Json& j, Material& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected a material object or a material name", j);
    const std::string base = ctx.fieldPath;
    bool ok = true;
    for (auto it = j.begin(); it != j.end() && ok; ++it) {
        const std::string& key = it.key();
        ctx.fieldPath = base + "." + key;
        if (key == "texture")
            ok = Codec<std::shared_ptr<Texture>>::read(it.value(), out.texture, ctx);
        else if (key == "color")
            ok = Codec<Color>::read(it.value(), out.color, ctx);
        else if (key == "tiling")
            ok = Codec<Vec2>::read(it.value(), out.tiling, ctx);
        else if (key == "renderQueue")
            ok = Codec<int>::read(it.value(), out.renderQueue, ctx);
        else if (key == "offsets") {
            if (!it.value().is_object()) {
                ok = ctx.fail("expected {\"_MainTex\": [u, v], ...}", it.value());
                break;
            }
            // A given offsets object replaces the whole map instead of merging into it; {} leaves
            // no offsets.
            out.offsets.clear();
            for (auto o = it.value().begin(); o != it.value().end() && ok; ++o) {
                Vec2 v;
                // With base "material", the key "_MainTex" gives the path
                // "material.offsets._MainTex".
                ctx.fieldPath = base + ".offsets." + o.key();
                ok = Codec<Vec2>::read(o.value(), v, ctx);
                out.offsets[o.key()] = v;
            }
        } else {
            // The message itself names the key, so the path goes back to the material that holds
            // it.
            ctx.fieldPath = base;
            ok = ctx.failText("unknown material key \"" + key +
                              "\" (texture, color, tiling, offsets, renderQueue)");
        }
    }
    // Failures inside the loop come through here as well, since they end it by ok or break, so the
    // caller gets back the path it set.
    ctx.fieldPath = base;
    return ok;
}

bool Codec<Material>::read(const Json& j, Material& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string err;
        auto asset = ctx.findAsset(typeid(Material), j.get<std::string>(), err);
        if (!asset) return ctx.failText(err);
        // Copies the material, so changing the offsets here leaves the asset's own map alone; the
        // texture is still shared through its pointer.
        out = *std::static_pointer_cast<Material>(asset);
        return true;
    }
    // Drops whatever out held before, since readMaterial would keep it for absent keys.
    out = Material{};
    return readMaterial(j, out, ctx);
}

Json Codec<Material>::write(const Material& m) {
    Json j = Json::object();
    if (!m.name.empty()) j["name"] = m.name;
    // The texture is written as its asset name, or as null when there is none.
    j["texture"] = m.texture ? Json(m.texture->name) : Json(nullptr);
    j["color"] = Codec<Color>::write(m.color);
    j["tiling"] = Codec<Vec2>::write(m.tiling);
    Json offsets = Json::object();
    for (auto& [k, v] : m.offsets)
        offsets[k] = Codec<Vec2>::write(v);
    j["offsets"] = offsets;
    j["renderQueue"] = m.renderQueue;
    return j;
}

namespace {
// Material assets: assets/materials/NAME.json in the object form.
const AssetKindRegistrar
    materialKind(typeid(Material), "material",
                 [](Engine& engine, const std::string& name, std::string& error) -> std::shared_ptr<void> {
                     auto file = engine.assets().locate("materials/" + name + ".json");
                     if (file.empty()) {
                         error = "unknown material \"" + name + "\" (no materials/" + name +
                                 ".json in the asset folders)";
                         return nullptr;
                     }
                     Json j;
                     error = readJsonFile(file, j);
                     if (!error.empty()) return nullptr;
                     // A material file belongs to no scene, so object paths resolve to nullptr and
                     // deferred work is dropped; assets it names, such as its texture, are still
                     // found through the engine.
                     struct Ctx : ReadContext {
                         explicit Ctx(Engine& e) : engine(e) {}
                         Engine& engine;
                         void later(Later) override {}
                         SceneObject* resolvePath(const std::string&) override { return nullptr; }
                         std::shared_ptr<void> findAsset(const std::type_info& kind, const std::string& n,
                                                         std::string& e) override {
                             return engine.assets().find(kind, n, e);
                         }
                     } ctx(engine);
                     auto m = std::make_shared<Material>();
                     error = readMaterial(j, *m, ctx);
                     if (!error.empty()) {
                         error = file.lexically_normal().string() + ": " + error;
                         return nullptr;
                     }
                     m->name = name;
                     return m;
                 });
} // namespace

} // namespace eng
