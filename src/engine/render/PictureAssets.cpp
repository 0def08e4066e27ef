// Asset kinds "texture" and "sprite", found by name in the asset folders (the game's assets/ first,
// then the art generated at build time):
//   texture NAME: sprites/NAME.png or .jpg, then textures/NAME.png or .jpg
//   sprite NAME:  the texture NAME, whole, pivot at the centre, 100 pixels per unit, unless
//                 sprites/NAME.json, or the entry NAME of the sprites.json beside the picture (a
//                 manifest of many sprites, as the art generator writes), says otherwise:
//                 {"texture": "sheet", "rect": [x, y, w, h], "pivot": [0.5, 0], "pixelsPerUnit": 64,
//                  "filter": "bilinear" | "point", "width": 128, "height": 128}
//                 (rect in the picture's pixels from its top-left; pivot normalised from the
//                 rectangle's bottom-left; width and height, when given, must be the rect's size;
//                 every key optional)
//   names beginning "builtin/" are the engine's own pictures (BuiltinPictures.h).

#include "engine/core/Engine.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/Pictures.h"

namespace eng {

namespace {

std::filesystem::path findPicture(Engine& engine, const std::string& name) {
    for (const char* folder : {"sprites/", "textures/"})
        for (const char* ext : {".png", ".jpg", ".jpeg"})
            if (auto p = engine.assets().locate(folder + name + ext); !p.empty()) return p;
    return {};
}

std::string where(const std::filesystem::path& p) {
    return p.lexically_normal().string();
}

std::shared_ptr<void> loadTexture(Engine& engine, const std::string& name, std::string& error) {
    if (auto b = builtinTexture(name)) return b;
    auto file = findPicture(engine, name);
    if (file.empty()) {
        error = "unknown texture \"" + name + "\" (no sprites/" + name + ".png or textures/" + name +
                ".png in the asset folders)";
        return nullptr;
    }
    auto t = loadTextureFile(file, error);
    if (t) t->name = name;
    return t;
}

bool readNumbers(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

std::shared_ptr<void> loadSprite(Engine& engine, const std::string& name, std::string& error) {
    if (auto b = builtinSprite(name)) return b;
    auto jsonFile = engine.assets().locate("sprites/" + name + ".json");
    Json j = Json::object();
    if (!jsonFile.empty()) {
        error = readJsonFile(jsonFile, j);
        if (!error.empty()) return nullptr;
    } else if (auto picture = findPicture(engine, name); !picture.empty()) {
        auto manifest = picture.parent_path() / "sprites.json";
        std::error_code ec;
        if (std::filesystem::is_regular_file(manifest, ec)) {
            Json all;
            error = readJsonFile(manifest, all);
            if (!error.empty()) return nullptr;
            if (all.is_object() && all.contains(name)) {
                j = all[name];
                jsonFile = manifest;
            }
        }
    }
    auto fail = [&](const std::string& what) {
        error = where(jsonFile) + ": " + (jsonFile.filename() == "sprites.json" ? "\"" + name + "\": " : "") +
                what;
        return nullptr;
    };
    if (!j.is_object()) return fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "texture" && it.key() != "rect" && it.key() != "pivot" &&
            it.key() != "pixelsPerUnit" && it.key() != "filter" && it.key() != "width" &&
            it.key() != "height")
            return fail("unknown key \"" + it.key() +
                        "\" (texture, rect, pivot, pixelsPerUnit, filter, width, height)");
    std::string textureName = name;
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) return fail("\"texture\" must be a texture name");
        textureName = j["texture"].get<std::string>();
    }
    std::string err;
    auto texture = engine.assets().get<Texture>(textureName, &err);
    if (!texture) {
        error = "sprite \"" + name + "\": " + err;
        return nullptr;
    }
    PixelRect rect{0, 0, texture->width, texture->height};
    Vec2 pivot{0.5f, 0.5f};
    float ppu = 100;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "texture") continue;
        if (k == "rect") {
            float r[4];
            if (!readNumbers(it.value(), r, 4))
                return fail("\"rect\" must be [x, y, width, height] in pixels");
            rect = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
            if (rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0 || rect.x + rect.w > texture->width ||
                rect.y + rect.h > texture->height)
                return fail("\"rect\" must lie within the " + std::to_string(texture->width) + " x " +
                            std::to_string(texture->height) + " picture");
        } else if (k == "pivot") {
            if (!readNumbers(it.value(), &pivot.x, 2)) return fail("\"pivot\" must be [x, y], normalised");
        } else if (k == "pixelsPerUnit") {
            if (!it.value().is_number() || it.value().get<float>() <= 0)
                return fail("\"pixelsPerUnit\" must be a number above 0");
            ppu = it.value().get<float>();
        } else if (k == "filter") {
            std::string f = it.value().is_string() ? it.value().get<std::string>() : "";
            if (f != "bilinear" && f != "point") return fail("\"filter\" must be \"bilinear\" or \"point\"");
            texture->bilinear = f == "bilinear";
        }
    }
    for (const char* k : {"width", "height"})
        if (j.contains(k)) {
            int want = std::string(k) == "width" ? rect.w : rect.h;
            if (!j[k].is_number_integer() || j[k].get<int>() != want)
                return fail(std::string("\"") + k + "\" says " + j[k].dump() + " but the picture's is " +
                            std::to_string(want));
        }
    return makeSprite(texture, rect, pivot, ppu, name);
}

const AssetKindRegistrar textureKind(typeid(Texture), "texture", loadTexture);
const AssetKindRegistrar spriteKind(typeid(Sprite), "sprite", loadSprite);

} // namespace

} // namespace eng
