/*
 * Renders a text into a texture and draws it aligned in its screen rectangle. The texture is kept
 * between frames together with the inputs it was made from, and is rendered again only when one of
 * these differs. Text is rendered in white and coloured when drawn, so a new colour or tint needs
 * no new texture. Fitting to the rectangle first tries smaller font sizes, then scales the picture
 * itself.
 */
#include "engine/ui/TextLabel.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureData.h"
#include "engine/ui/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace eng {

// The numbers matter: drawUi takes value % 3 as the column and value / 3 as the row, so
// MiddleRight, 5, is column 2 and row 1.
ENG_ENUM(TextLabel::Alignment, "TextLabel.Alignment",
         {{"UpperLeft", 0},
          {"UpperCenter", 1},
          {"UpperRight", 2},
          {"MiddleLeft", 3},
          {"MiddleCenter", 4},
          {"MiddleRight", 5},
          {"LowerLeft", 6},
          {"LowerCenter", 7},
          {"LowerRight", 8}})

void TextLabel::describe(ClassBuilder<TextLabel>& c) {
    c.base<ScreenGraphic>();
    c.field("text", &TextLabel::text, "UTF-8 text; default empty");
    c.field("font", &TextLabel::font, "fonts/NAME.ttf or a system DejaVu font; default DejaVuSans");
    c.field("fontSize", &TextLabel::fontSize, "reference pixels; default 32");
    c.field("alignment", &TextLabel::alignment, "UpperLeft ... LowerRight; default MiddleCenter");
    c.field("wrap", &TextLabel::wrap, "break lines at the rect's width; default true");
    c.field("fitToRect", &TextLabel::fitToRect, "shrink the text to stay inside its rect; default false");
    c.op("SetText", &TextLabel::setText);
}
ENG_REGISTER(TextLabel)

namespace {

// A wrapWidth of 0 picks the call without wrapping. The caller frees the surface that is returned;
// nullptr means that rendering or conversion failed.
SDL_Surface* renderText(TTF_Font* f, const std::string& text, int wrapWidth) {
    SDL_Surface* raw = wrapWidth
                           ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, wrapWidth)
                           : TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255});
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

} // namespace

void TextLabel::drawUi(RenderDevice& device, const UiRect& r, float scale, Color tint) {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (text.empty() || c.a <= 0) return;
    // The font is opened at screen size, so that text stays sharp on a scaled canvas: 32 at scale
    // 1.5 gives 48.
    const int px = std::clamp(int(std::lround(fontSize * scale)), 4, 512);
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const int wrapWidth = wrap ? std::max(1, int(r.w)) : 0;
    const int fitW = std::max(1, int(r.w)), fitH = std::max(1, int(r.h));
    // Compared in place every frame; the strings are copied only when the text is laid out again. The
    // rect's size counts only for a text fitted to it.
    Layout& l = laidOut_;
    const int keyW = fitToRect ? fitW : 0, keyH = fitToRect ? fitH : 0;
    if (px != l.px || wrapWidth != l.wrapWidth || column != l.column || keyW != l.fitW || keyH != l.fitH ||
        text != l.text || font != l.font) {
        // Stored before the font is opened, so a failure is not tried again every frame: the
        // texture stays empty, and nothing is drawn until an input changes.
        l = {font, text, px, wrapWidth, column, keyW, keyH};
        texture_.reset();
        renderedSize_ = {0, 0};
        std::string err;
        auto open = [&](int size) {
            TTF_Font* f = openFont(engine(), font, size, err);
            if (!f) {
                if (!reported_) log().error("TextLabel on " + object().path() + ": " + err);
                reported_ = true;
                return f;
            }
            // Fonts are shared by name and size, so another label may have left a different
            // alignment on this one; it has to be set at each open.
            TTF_SetFontWrappedAlign(f, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                       : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                     : TTF_WRAPPED_ALIGN_RIGHT);
            return f;
        };
        TTF_Font* f = open(px);
        if (!f) return;
        SDL_Surface* s = renderText(f, text, wrapWidth);
        // Text grows about in step with its pixel size, so a too-big text is laid out again at the
        // size that fits; a few passes settle the rounding (and any new line breaks).
        for (int size = px, pass = 0; fitToRect && s && pass < 4 && (s->w > fitW || s->h > fitH); ++pass) {
            const float k = std::min(float(fitW) / float(s->w), float(fitH) / float(s->h));
            // At size 40, a text of 300 x 50 in a rect of 200 x 60 has k = 0.667 and goes to 26.
            // Taking at most size - 1 makes each pass shrink the text, even when k rounds to no
            // change; 4 is the smallest size.
            const int next = std::max(4, std::min(size - 1, int(std::floor(float(size) * k))));
            // Stops at the smallest size, or when the smaller font cannot be opened; the last
            // surface is then kept and squeezed below.
            if (next == size || !(f = open(next))) break;
            size = next;
            SDL_FreeSurface(s);
            s = renderText(f, text, wrapWidth);
        }
        if (!s) return;
        texture_ = std::make_shared<Texture>();
        texture_->name = "text";
        texture_->width = s->w;
        texture_->height = s->h;
        texture_->handle = std::make_shared<TextureData>(s);
    }
    // Still empty after an earlier failure with the same inputs.
    if (!texture_) return;
    float w = float(texture_->width), h = float(texture_->height);
    if (fitToRect && (w > r.w || h > r.h)) { // smaller than the smallest font: squeeze the picture
        const float k = std::max(0.0f, std::min(r.w / w, r.h / h));
        w *= k;
        h *= k;
    }
    renderedSize_ = {w, h};
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    // With y upwards, the top row starts at the rect's upper edge less the text height: y 100,
    // height 60 and text height 20 give 140.
    const float y = row == 0 ? r.y + r.h - h : row == 1 ? r.y + (r.h - h) * 0.5f : r.y; // bottom of the text
    // Flips y for the device and rounds to whole pixels, so the glyphs are not blurred across two.
    SDL_FRect dst{std::round(x), std::round(device.size().y - (y + h)), w, h};
    device.drawImage(*texture_, {0, 0, texture_->width, texture_->height}, dst, c);
}

} // namespace eng
