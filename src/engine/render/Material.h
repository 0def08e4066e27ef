#pragma once
// Material: how a mesh is painted. Unlit: texture x material colour x vertex colour.
//
// In level files a material is written inline or as the name of a material asset
// (assets/materials/NAME.json, the same object form); each renderer keeps its own copy, so changing
// one renderer's offsets (scrolling water) leaves the others alone.
//   {"texture": "water", "color": [1, 1, 1, 0.8], "tiling": [4, 4], "offsets": {"_MainTex": [0, 0]},
//    "renderQueue": 3000}

#include "engine/core/Assets.h"
#include "engine/core/Codec.h"
#include "engine/render/Sprite.h"

#include <map>
#include <memory>
#include <string>

namespace eng {

// The texture property that the renderer samples.
inline const std::string kMainTexture = "_MainTex";
// Materials at or above this queue are transparent: drawn after the opaque ones, sorted with sprites.
constexpr int kTransparentQueue = 2500;

struct Material : Asset {
    std::shared_ptr<Texture> texture;    // asset name; default none (plain colour)
    Color color;                         // multiplies the texture; default white
    Vec2 tiling{1, 1};                   // repeats of the main texture per texture unit; default (1, 1)
    std::map<std::string, Vec2> offsets; // named texture offsets in texture units; default none (0, 0)
    int renderQueue = 2000;              // 2000 opaque ground and props; 3000 transparent; default 2000

    // The offset of a texture property; (0, 0) when it was never set.
    Vec2 textureOffset(const std::string& property = kMainTexture) const;
    void setTextureOffset(const std::string& property, Vec2 offset) { offsets[property] = offset; }
    bool transparent() const { return renderQueue >= kTransparentQueue; }
};

template <> struct Codec<Material> {
    static bool read(const Json& j, Material& out, ReadContext& ctx);
    static Json write(const Material& m);
};

// Reads the object form of a material; false with the error in `ctx`.
bool readMaterial(const Json& j, Material& out, ReadContext& ctx);

} // namespace eng
