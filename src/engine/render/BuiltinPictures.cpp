/*
 * Computes a few small textures pixel by pixel, so that no image files are needed for them. A name
 * passes the prefix test, then the cache, and is drawn by make only when the cache lacks it.
 * Sprites are wrapped around the same shared texture.
 */
#include "engine/render/BuiltinPictures.h"

#include "engine/render/Pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace eng {

namespace {

// Alpha of a disc of radius r (pixels, centred) at pixel (x, y), with an edge `soft` pixels wide.
float discAlpha(int x, int y, int side, float soft) {
    // Distances run from the pixel's middle to the picture's centre. With side 64 and soft 1.5,
    // pixel (0, 32) lies about 31.5 from the centre, giving alpha 0.33; beyond the radius 32 it
    // clamps to 0.
    float c = side * 0.5f;
    float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
    return std::clamp((c - d) / soft, 0.0f, 1.0f);
}

std::shared_ptr<Texture> make(const std::string& name) {
    if (name == "builtin/white")
        return makeTextureFromPixels(
            4, 4, [](int, int) { return Color{}; }, name);
    if (name == "builtin/disc")
        return makeTextureFromPixels(
            64, 64,
            [](int x, int y) {
                return Color{1, 1, 1, discAlpha(x, y, 64, 1.5f)};
            },
            name);
    if (name == "builtin/particle")
        return makeTextureFromPixels(
            32, 32,
            [](int x, int y) {
                float a = discAlpha(x, y, 32, 16.0f);
                // Squaring thins the outer part: 8 pixels from the centre a is 0.5 but the alpha
                // 0.25.
                return Color{1, 1, 1, a * a};
            },
            name);
    if (name == "builtin/checker")
        return makeTextureFromPixels(
            64, 64,
            [](int x, int y) {
                float v = ((x / 8 + y / 8) % 2) ? 0.55f : 0.75f;
                return Color{v, v, v, 1};
            },
            name);
    return nullptr;
}

} // namespace

std::shared_ptr<Texture> builtinTexture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    if (name.rfind(kBuiltinPrefix, 0) != 0) return nullptr;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto t = make(name);
    // Unknown names are not stored, so the cache holds no null entries.
    if (t) cache[name] = t;
    return t;
}

std::shared_ptr<Sprite> builtinSprite(const std::string& name) {
    auto t = builtinTexture(name);
    if (!t) return nullptr;
    return makeSprite(t, {0, 0, t->width, t->height}, {0.5f, 0.5f}, float(t->width), name);
}

} // namespace eng
