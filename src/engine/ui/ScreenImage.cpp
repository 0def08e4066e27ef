/*
 * Draws one sprite or plain rectangle into the screen rectangle that the UI walk hands it,
 * multiplying its own colour by the given tint. Fully transparent or empty ones are skipped.
 */
#include "engine/ui/ScreenImage.h"

#include "engine/render/RenderDevice.h"

#include <algorithm>

namespace eng {

void ScreenImage::describe(ClassBuilder<ScreenImage>& c) {
    c.base<ScreenGraphic>();
    c.field("sprite", &ScreenImage::sprite, "sprite asset; default none (plain rectangle)");
    c.field("preserveAspect", &ScreenImage::preserveAspect, "keep the sprite's proportions; default false");
}
ENG_REGISTER(ScreenImage)

void ScreenImage::drawUi(RenderDevice& device, const UiRect& r, float, Color tint) {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    UiRect box = r;
    if (sprite && preserveAspect && sprite->rect.w > 0 && sprite->rect.h > 0) {
        // The smaller ratio fits both sides: a 200 x 100 sprite in a 100 x 100 rect gets k = 0.5,
        // so 100 x 50, centred with 25 pixels free above and below.
        float k = std::min(r.w / float(sprite->rect.w), r.h / float(sprite->rect.h));
        box.w = float(sprite->rect.w) * k;
        box.h = float(sprite->rect.h) * k;
        box.x = r.x + (r.w - box.w) * 0.5f;
        box.y = r.y + (r.h - box.h) * 0.5f;
    }
    // UI rectangles count y upwards, the device downwards.
    const float top = device.size().y - (box.y + box.h);
    SDL_FRect dst{box.x, top, box.w, box.h};
    if (sprite && sprite->texture)
        device.drawImage(*sprite->texture, sprite->rect, dst, c);
    else
        device.fillRect(dst, c);
}

} // namespace eng
