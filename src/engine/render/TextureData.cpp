/*
 * Owns an SDL surface, freeing it on replacement and destruction, and scans it for transparency at
 * most once per version, so pixels written in place need touch() before the next query.
 */
#include "engine/render/TextureData.h"

#include "engine/render/Sprite.h"

#include <SDL.h>

namespace eng {

TextureData::TextureData(SDL_Surface* surface) : surface_(surface) {}

TextureData::~TextureData() {
    if (surface_) SDL_FreeSurface(surface_);
}

void TextureData::replace(SDL_Surface* surface) {
    // Passing the surface already held keeps it alive and still moves the version on.
    if (surface_ && surface_ != surface) SDL_FreeSurface(surface_);
    surface_ = surface;
    ++version_;
}

bool TextureData::hasTransparency() const {
    if (transparencyVersion_ == version_) return transparent_;
    transparencyVersion_ = version_;
    transparent_ = false;
    if (!surface_) return transparent_ = true;
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h && !transparent_; ++y) {
        // The pitch is in bytes and may exceed w * 4, so rows are stepped through a byte pointer.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                    y * surface_->pitch);
        for (int x = 0; x < surface_->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                transparent_ = true;
                break;
            }
    }
    SDL_UnlockSurface(surface_);
    return transparent_;
}

TextureData* textureData(const Texture& t) {
    return static_cast<TextureData*>(t.handle.get());
}

} // namespace eng
