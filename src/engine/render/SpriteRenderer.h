#pragma once
// SpriteRenderer: a sprite as a quad in its object's plane (local x right, y up, facing -z, so an
// object turned like the camera faces it). The pivot sits at the object's position; the size is the
// sprite's rectangle over its pixels per unit, times the object's scale. A negative x scale mirrors
// the sprite.

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace eng {

class SpriteRenderer : public Renderer, public SpriteTarget {
public:
    std::shared_ptr<Sprite> sprite; // asset name; default none (draws nothing)
    Color color;                    // tint, multiplies the sprite; default white

    const std::shared_ptr<Sprite>& getSprite() const { return sprite; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    // The sprite's name, "" when none: what the game compares.
    std::string spriteName() const { return sprite ? sprite->name : std::string(); }
    // World corners in order bottom-left, bottom-right, top-right, top-left of the sprite itself;
    // false when there is no sprite.
    bool worldCorners(Vec3 out[4]) const;

    void setAnimatedSprite(const std::shared_ptr<Sprite>& s) override { sprite = s; }
    // Nothing without a picture or when fully transparent; Outside when a ball round its object that
    // holds the whole quad lies off the view.
    InView inView(const CameraView& view) const override;
    void paint(FramePainter& painter) override;

    static void describe(ClassBuilder<SpriteRenderer>& c);
};

} // namespace eng
