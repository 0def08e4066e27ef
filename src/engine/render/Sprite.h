#pragma once
// Pictures as the game sees them: a texture, and sprites that are named rectangles of it.
// The name is what the game compares ("is this the wet sprite?").

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

#include <memory>

namespace eng {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Pixel data lives with the renderer; `handle` is its own record of the picture.
struct Texture : Asset {
    int width = 0;
    int height = 0;
    bool bilinear = true;
    std::shared_ptr<void> handle;
};

struct Sprite : Asset {
    std::shared_ptr<Texture> texture;
    PixelRect rect;            // in the texture, pixels, origin top-left
    Vec2 pivot{0.5f, 0.5f};    // normalised within the rect, origin bottom-left
    float pixelsPerUnit = 100; // world size = rect size / pixelsPerUnit
};

// Components that show a sprite (sprite renderers, screen images) implement this so animation
// controllers can switch their frames without knowing their type.
class SpriteTarget {
public:
    virtual ~SpriteTarget() = default;
    virtual void setAnimatedSprite(const std::shared_ptr<Sprite>& sprite) = 0;
};

} // namespace eng
