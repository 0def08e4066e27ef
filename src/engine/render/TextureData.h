#pragma once
// The pixels behind a Texture (Texture::handle): a CPU copy in ARGB8888 that every render device
// uploads on first use and again whenever `version` moves on.

#include <cstdint>
#include <memory>

struct SDL_Surface;

namespace eng {

struct Texture;

class TextureData {
public:
    // Takes ownership of `surface`, which must be ARGB8888.
    explicit TextureData(SDL_Surface* surface);
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    SDL_Surface* surface() const { return surface_; }
    // Bumped on every change of the pixels; devices compare it to their uploaded copy.
    uint32_t version() const { return version_; }
    // Replaces the pixels (takes ownership; ARGB8888).
    void replace(SDL_Surface* surface);
    // After writing into surface() directly.
    void touch() { ++version_; }
    // Whether any pixel is not fully opaque (worked out once per version).
    bool hasTransparency() const;

private:
    SDL_Surface* surface_;
    uint32_t version_ = 1;
    mutable uint32_t transparencyVersion_ = 0;
    mutable bool transparent_ = true;
};

// The pixel record of a texture, or nullptr when it has none.
TextureData* textureData(const Texture& t);

} // namespace eng
