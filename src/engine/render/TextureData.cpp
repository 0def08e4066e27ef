#include "engine/render/TextureData.h"

#include "engine/render/Sprite.h"

#include <SDL.h>

namespace eng {

TextureData::TextureData(SDL_Surface* surface) : surface_(surface) {}

TextureData::~TextureData() {
    if (surface_) SDL_FreeSurface(surface_);
}

void TextureData::replace(SDL_Surface* surface) {
    if (surface_ && surface_ != surface) SDL_FreeSurface(surface_);
    surface_ = surface;
    ++version_;
}

TextureData* textureData(const Texture& t) {
    return static_cast<TextureData*>(t.handle.get());
}

} // namespace eng
