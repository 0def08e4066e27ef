#pragma once
// ScreenGraphic: the base of screen components that draw (images, labels). The screen UI system
// draws them in hierarchy order and asks them whether they stop the pointer.

#include "engine/core/Registry.h"
#include "engine/ui/ScreenLayout.h"

namespace eng {

class RenderDevice;

class ScreenGraphic : public Behaviour {
public:
    Color color;               // tint; default white
    bool raycastTarget = true; // takes presses (and keeps them from the world); default true

    // Whether a press on this graphic goes to the UI.
    virtual bool blocksPointer() const { return raycastTarget; }
    // Draws into `pixels` (screen rectangle, origin bottom-left); `scale` is screen pixels per
    // reference pixel; `tint` multiplies the colour (a held button darkens).
    virtual void drawUi(RenderDevice& device, const UiRect& pixels, float scale, Color tint) = 0;

    void onEnable() override;

    static void describe(ClassBuilder<ScreenGraphic>& c);
};

} // namespace eng
