#pragma once
// TextLabel: text in its screen rect, drawn with SDL2_ttf (DejaVu Sans unless told otherwise). The
// text is laid out at the screen's pixel size, so it stays sharp at every window size.

#include "engine/render/Sprite.h"
#include "engine/ui/ScreenGraphic.h"

#include <memory>
#include <string>

namespace eng {

class TextLabel : public ScreenGraphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    TextLabel() { raycastTarget = false; }

    std::string text;                // UTF-8; default ""
    std::string font = "DejaVuSans"; // fonts/NAME.ttf or a system DejaVu font; default DejaVuSans
    float fontSize = 32;             // reference pixels; default 32
    Alignment alignment = Alignment::MiddleCenter; // placement in the rect; default MiddleCenter
    bool wrap = true;                              // break lines at the rect's width; default true
    // Shrinks the text (never grows it past fontSize) so it stays inside its rect, which follows
    // its parent's size and scale: a title on a banner narrows with the banner. Default false.
    bool fitToRect = false;

    void setText(std::string t) { text = std::move(t); }
    // The rendered size of the text in screen pixels at the last draw ((0, 0) before it).
    Vec2 renderedSize() const { return renderedSize_; }
    void drawUi(RenderDevice& device, const UiRect& pixels, float scale, Color tint) override;

    static void describe(ClassBuilder<TextLabel>& c);

private:
    // What the texture was laid out from; fitW and fitH are 0 unless it was fitted to its rect.
    struct Layout {
        std::string font, text;
        int px = 0, wrapWidth = 0, column = 0, fitW = 0, fitH = 0;
    };
    std::shared_ptr<Texture> texture_;
    Layout laidOut_;
    Vec2 renderedSize_{0};
    bool reported_ = false;
};

} // namespace eng
