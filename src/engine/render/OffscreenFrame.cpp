/*
 * Owns an SDL surface, a software renderer that draws into it, and the device through which
 * callers draw. They are made in that order, and a failure leaves the rest null with a message in
 * error_. Reads of the picture flush the device first, so that pending drawing is included.
 */
#include "engine/render/OffscreenFrame.h"

#include <SDL_image.h>

#include <algorithm>

namespace eng {

OffscreenFrame::OffscreenFrame(int width, int height) {
    // A width or height below 1 becomes 1, while the error message quotes the requested numbers.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make a frame of ") + std::to_string(width) + " x " +
                 std::to_string(height) + ": " + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
        return;
    }
    device_ = std::make_unique<RenderDevice>(renderer_);
}

OffscreenFrame::~OffscreenFrame() {
    device_.reset(); // its textures belong to the renderer
    // The renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenFrame::width() const {
    return surface_ ? surface_->w : 0;
}
int OffscreenFrame::height() const {
    return surface_ ? surface_->h : 0;
}

Color OffscreenFrame::pixel(int x, int y) {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    if (device_) device_->flush();
    // Surface rows run from the top: at height 100, y = 0 reads row 99. The pitch counts bytes,
    // hence the step through Uint8 before x is added in pixels.
    int row = surface_->h - 1 - y;
    auto* p =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch) +
        x;
    Uint8 r, g, b, a;
    SDL_GetRGBA(*p, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string OffscreenFrame::savePng(const std::filesystem::path& file) {
    if (!surface_) return error_;
    if (device_) device_->flush();
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0)
        return file.string() + ": cannot write the PNG: " + IMG_GetError();
    return {};
}

} // namespace eng
