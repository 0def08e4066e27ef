#pragma once
// A drawing surface: one SDL renderer (a window's, or the software renderer of an offscreen frame)
// with the textures uploaded to it. Everything the engine draws goes through this one class, so the
// window and headless frames share one code path.
//
// Coordinates here are the renderer's: pixels from the top-left of the viewport.

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class TextureData;

class RenderDevice {
public:
    // Draws through `renderer`, which the caller keeps alive for the device's lifetime.
    explicit RenderDevice(SDL_Renderer* renderer);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // Whole output of the renderer, pixels.
    Vec2 outputSize() const;
    // The part of the output that shows the game (letterboxing leaves the rest); default all of it.
    void setViewport(const PixelRect& r);
    void resetViewport();
    const PixelRect& viewport() const { return viewport_; }
    Vec2 size() const { return {float(viewport_.w), float(viewport_.h)}; }

    // Fills the viewport.
    void clear(Color c);
    // The renderer's copy of a texture (uploaded on first use and after its pixels change); nullptr
    // when the texture has no pixels.
    SDL_Texture* texture(const Texture& t);
    // Textured (or, with no texture, plain) triangles with per-vertex colour; indices may be null.
    void drawTriangles(const Texture* t, const SDL_Vertex* vertices, int count, const int* indices = nullptr,
                       int indexCount = 0);
    // An axis-aligned picture: `src` in the texture's pixels, `dst` in viewport pixels.
    void drawImage(const Texture& t, const PixelRect& src, const SDL_FRect& dst, Color tint,
                   bool flipX = false, bool flipY = false);
    void fillRect(const SDL_FRect& r, Color c);
    void drawLine(Vec2 from, Vec2 to, Color c);
    // Makes every queued command reach the target.
    void flush();
    // Releases the uploads of textures that no longer exist.
    void collectGarbage();

    static SDL_Color toSdl(Color c);

private:
    struct Upload {
        std::weak_ptr<void> owner;
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        bool bilinear = true;
    };
    SDL_Renderer* renderer_;
    PixelRect viewport_;
    std::unordered_map<const void*, Upload> uploads_;
};

} // namespace eng
