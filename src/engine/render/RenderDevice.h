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
    // Textured (or, with no texture, plain) triangles with per-vertex colour. On the software
    // renderer a colour shared by every vertex is baked into a prepared copy of the texture, and a
    // texture without transparent pixels is copied without blending, since both are far faster
    // there; the vertices' colours may be changed.
    void drawTriangles(const Texture* t, SDL_Vertex* vertices, int count);
    // An axis-aligned picture: `src` in the texture's pixels, `dst` in viewport pixels. On the
    // software renderer a `steady` picture (one drawn again at the same size and tint, like a
    // sprite) comes from a prepared copy, already scaled, tinted and mirrored: SDL's software blits
    // are fast only without scaling and colour modulation.
    void drawImage(const Texture& t, const PixelRect& src, const SDL_FRect& dst, Color tint,
                   bool flipX = false, bool flipY = false, bool steady = true);
    void fillRect(const SDL_FRect& r, Color c);
    void drawLine(Vec2 from, Vec2 to, Color c);
    // Makes every queued command reach the target.
    void flush();
    // Releases the uploads of textures that no longer exist.
    void collectGarbage();
    // Ends a frame: prepared copies unused for a while are released.
    void endFrame();
    bool isSoftware() const { return software_; }
    size_t preparedBytes() const { return preparedBytes_; }

    static SDL_Color toSdl(Color c);

private:
    struct Upload {
        std::weak_ptr<void> owner;
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        bool bilinear = true;
    };
    struct PreparedKey {
        const void* data;
        uint32_t version;
        int sx, sy, sw, sh, w, h;
        uint32_t tint;
        uint8_t flip;
        bool operator==(const PreparedKey&) const = default;
    };
    struct PreparedHash {
        size_t operator()(const PreparedKey& k) const;
    };
    struct Prepared {
        std::weak_ptr<void> owner;
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        unsigned lastFrame = 0;
    };
    SDL_Texture* prepared(const Texture& t, const PixelRect& src, int w, int h, SDL_Color tint, int flip);

    SDL_Renderer* renderer_;
    PixelRect viewport_;
    std::unordered_map<const void*, Upload> uploads_;
    bool software_ = false;
    std::unordered_map<PreparedKey, Prepared, PreparedHash> prepared_;
    size_t preparedBytes_ = 0;
    unsigned frame_ = 0;
    int preparedThisFrame_ = 0;
};

} // namespace eng
