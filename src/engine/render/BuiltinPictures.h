#pragma once
// Pictures the engine draws in code, available by name to every scene (sprite and texture assets):
//   "builtin/white"     4 x 4 white, for plain panels and untextured quads
//   "builtin/disc"      64 x 64 white disc with a soft edge
//   "builtin/particle"  32 x 32 white blob fading to transparent at the edge (default particle)
//   "builtin/checker"   64 x 64 grey checker of 8-pixel squares, for test ground
// Their sprites are 1 world unit across (pixels per unit = the picture's width).

#include "engine/render/Sprite.h"

#include <memory>
#include <string>

namespace eng {

inline const std::string kBuiltinPrefix = "builtin/";

// The built-in texture by its full name ("builtin/disc"); nullptr for other names.
std::shared_ptr<Texture> builtinTexture(const std::string& name);
// A sprite of the whole built-in picture; nullptr for other names.
std::shared_ptr<Sprite> builtinSprite(const std::string& name);

} // namespace eng
