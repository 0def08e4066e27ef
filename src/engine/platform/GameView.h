#pragma once
// Where the game shows inside a window of any shape: the widest view whose width / height lies
// within [minAspect, maxAspect], centred, with bars on the two sides that are left over. Phones
// (up to about 2.2) and tablets (4:3) fill the screen; a tall desktop window gets bars above and below.

#include "engine/render/Sprite.h"

namespace eng {

// `output` is the window's drawable size in pixels; the result is in the same pixels, origin top-left.
PixelRect fitGameView(Vec2 output, float minAspect, float maxAspect);

} // namespace eng
