#pragma once
// ScreenImage: a sprite (or, without one, a plain rectangle of its colour) filling its screen rect.

#include "engine/render/Sprite.h"
#include "engine/ui/ScreenGraphic.h"

#include <memory>

namespace eng {

class ScreenImage : public ScreenGraphic, public SpriteTarget {
public:
    std::shared_ptr<Sprite> sprite; // sprite asset name; default none (a plain rectangle)
    bool preserveAspect = false;    // fit the sprite inside the rect keeping its proportions; default false

    std::string spriteName() const { return sprite ? sprite->name : std::string(); }
    void setAnimatedSprite(const std::shared_ptr<Sprite>& s) override { sprite = s; }
    void drawUi(RenderDevice& device, const UiRect& pixels, float scale, Color tint) override;

    static void describe(ClassBuilder<ScreenImage>& c);
};

} // namespace eng
