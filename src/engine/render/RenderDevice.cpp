/*
 * Draws images, triangles, rectangles and lines through one SDL renderer and caches what it
 * uploads. One cache holds a whole-texture upload per TextureData; the other, used on the software
 * renderer, holds copies already scaled, tinted and mirrored. Both are keyed by the data's address
 * and hold only a weak reference to the owner, which is checked before an entry is reused. Drawing
 * falls back from a prepared copy to the plain upload when none can be made. endFrame must be
 * called once per frame, since it renews the allowance for new copies and ages out old ones.
 */
#include "engine/render/RenderDevice.h"

#include "engine/render/TextureData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
Uint8 byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Prepared copies: at most this much memory, at most this many made per frame (the rest of a frame's
// new sizes draw directly), and released after this many frames unused.
constexpr size_t kPreparedBudget = 64u << 20;
// Spreads the cost of many new sizes over several frames; endFrame resets the count.
constexpr int kPreparedPerFrame = 256;
// The sweep runs every 30 frames, so a copy goes 121 to 150 frames after its last use. One last
// drawn in frame 10 survives the sweep at 120 and goes at 150.
constexpr unsigned kPreparedLife = 120;
} // namespace

// Mixes the fields one by one, because the struct's padding bytes are unspecified and must not
// affect the hash. A field added to the key should be added here too, or keys differing only in it
// will collide.
size_t RenderDevice::PreparedHash::operator()(const PreparedKey& k) const {
    size_t h = std::hash<const void*>()(k.data);
    for (uint32_t v : {k.version, uint32_t(k.sx), uint32_t(k.sy), uint32_t(k.sw), uint32_t(k.sh),
                       uint32_t(k.w), uint32_t(k.h), k.tint, uint32_t(k.flip)})
        h = (h ^ v) * 1099511628211ull;
    return h;
}

SDL_Color RenderDevice::toSdl(Color c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // The name is read only when the query succeeded, as info is otherwise unset.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    resetViewport();
}

// Textures belong to the renderer, so this must run while the renderer still exists.
RenderDevice::~RenderDevice() {
    for (auto& [key, u] : uploads_)
        if (u.texture) SDL_DestroyTexture(u.texture);
    for (auto& [key, p] : prepared_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

Vec2 RenderDevice::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void RenderDevice::setViewport(const PixelRect& r) {
    viewport_ = r;
    SDL_Rect sr{r.x, r.y, r.w, r.h};
    SDL_RenderSetViewport(renderer_, &sr);
}

void RenderDevice::resetViewport() {
    Vec2 s = outputSize();
    viewport_ = {0, 0, int(s.x), int(s.y)};
    SDL_RenderSetViewport(renderer_, nullptr);
}

// Fills a rectangle at the viewport's own origin because SDL_RenderClear ignores the viewport and
// would paint the letterbox bars as well. Blending is off so that a translucent colour replaces
// the old pixels, then on again because fillRect and drawLine rely on it.
void RenderDevice::clear(Color c) {
    SDL_Color k = toSdl(c);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_Rect all{0, 0, viewport_.w, viewport_.h};
    SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Finds or refreshes the upload for a texture. With the same owner and size, new pixels are copied
// into the existing SDL texture; a new size or owner makes a new one. If creation fails the slot
// stays empty and the next call tries again.
SDL_Texture* RenderDevice::texture(const Texture& t) {
    TextureData* data = textureData(t);
    if (!data || !data->surface()) return nullptr;
    Upload& u = uploads_[data];
    // The slot may have belonged to an earlier texture at the same address.
    bool sameOwner = !u.owner.expired() && u.owner.lock().get() == data;
    if (u.texture && (!sameOwner || u.version != data->version())) {
        int w = 0, h = 0;
        SDL_QueryTexture(u.texture, nullptr, nullptr, &w, &h);
        SDL_Surface* s = data->surface();
        if (sameOwner && w == s->w && h == s->h) {
            SDL_UpdateTexture(u.texture, nullptr, s->pixels, s->pitch);
            u.version = data->version();
        } else {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
    }
    if (!u.texture) {
        u.texture = SDL_CreateTextureFromSurface(renderer_, data->surface());
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        u.owner = t.handle;
        u.version = data->version();
        // Storing the opposite value makes the comparison below differ, so a new upload always
        // gets its scale mode set.
        u.bilinear = !t.bilinear; // forces the scale mode below
    }
    if (u.bilinear != t.bilinear) {
        SDL_SetTextureScaleMode(u.texture, t.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        u.bilinear = t.bilinear;
    }
    return u.texture;
}

// On the software renderer a shared colour is moved from the vertices into the texture. If no
// prepared copy can be had, the vertices keep their colour and the plain upload is tinted while
// drawing.
void RenderDevice::drawTriangles(const Texture* t, SDL_Vertex* vertices, int count) {
    if (count <= 0) return;
    SDL_Texture* tex = t ? texture(*t) : nullptr;
    TextureData* data = t ? textureData(*t) : nullptr;
    if (tex && software_) {
        const SDL_Color c = vertices[0].color;
        bool uniform = true;
        for (int i = 1; i < count && uniform; ++i) {
            const SDL_Color& o = vertices[i].color;
            uniform = o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a;
        }
        const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        // The copy covers the whole texture at its own size, so the vertices' texture coordinates
        // still fit it.
        if (uniform && !white)
            if (SDL_Texture* p = prepared(*t, {0, 0, t->width, t->height}, t->width, t->height, c, 0)) {
                tex = p;
                // The colour is already in the copy's pixels; leaving it on the vertices would
                // apply it twice.
                for (int i = 0; i < count; ++i)
                    vertices[i].color = {255, 255, 255, 255};
            }
        // Blending can be dropped only if both the colour and every pixel are fully opaque,
        // otherwise what lies behind would be lost.
        const bool opaque = uniform && c.a == 255 && data && !data->hasTransparency();
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    if (tex) {
        // drawImage may have left its tint on this same upload.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(renderer_, tex, vertices, count, nullptr, 0);
    // drawImage does not set a blend mode itself, so the cached texture must go back to blending.
    if (tex && software_) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void RenderDevice::drawImage(const Texture& t, const PixelRect& src, const SDL_FRect& dst, Color tint,
                             bool flipX, bool flipY, bool steady) {
    SDL_Color k = toSdl(tint);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (software_ && steady) {
        // Whole pixels: the prepared copy is blitted one to one.
        int x = int(std::lround(dst.x)), y = int(std::lround(dst.y));
        // Both edges are rounded and the width is their difference, so pictures sharing an edge
        // meet without a gap. With x 10.4 and width 5.3 the edges are 10 and 16, giving 6, where
        // rounding the width alone would give 5. Tiny pictures keep at least one pixel.
        int w = std::max(1, int(std::lround(dst.x + dst.w)) - x),
            h = std::max(1, int(std::lround(dst.y + dst.h)) - y);
        if (SDL_Texture* p = prepared(t, src, w, h, k, flip)) {
            SDL_Rect d{x, y, w, h};
            SDL_RenderCopy(renderer_, p, nullptr, &d);
            return;
        }
    }
    // Reached on other renderers, for pictures that are not steady, and when no prepared copy was
    // available.
    SDL_Texture* tex = texture(t);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
    SDL_Rect s{src.x, src.y, src.w, src.h};
    SDL_RenderCopyExF(renderer_, tex, &s, &dst, 0, nullptr, SDL_RendererFlip(flip));
}

// Returns the cached copy for this exact source, size, tint and flip, or makes one. A null result
// means there is nothing to copy, a limit was reached or SDL failed; callers then draw directly.
SDL_Texture* RenderDevice::prepared(const Texture& t, const PixelRect& src, int w, int h, SDL_Color tint,
                                    int flip) {
    TextureData* data = textureData(t);
    if (!data || !data->surface() || src.w <= 0 || src.h <= 0) return nullptr;
    const uint32_t packed = uint32_t(tint.r) << 24 | uint32_t(tint.g) << 16 | uint32_t(tint.b) << 8 | tint.a;
    // The version is part of the key, so changed pixels miss the old copies, which stay until
    // endFrame finds them unused for long enough.
    PreparedKey key{data, data->version(), src.x, src.y, src.w, src.h, w, h, packed, uint8_t(flip)};
    auto it = prepared_.find(key);
    if (it != prepared_.end()) {
        if (!it->second.owner.expired() && it->second.owner.lock().get() == data) {
            it->second.lastFrame = frame_;
            return it->second.texture;
        }
        // The address now belongs to different data, so the old entry is dropped and its bytes
        // given back before a new copy is made.
        preparedBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        prepared_.erase(it);
    }
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // A copy of 1024 x 1024 takes 4 MiB, so sixteen of them fill the budget exactly and the next
    // is refused.
    if (preparedThisFrame_ >= kPreparedPerFrame || preparedBytes_ + bytes > kPreparedBudget) return nullptr;
    SDL_Surface* from = data->surface();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_Rect s{src.x, src.y, src.w, src.h}, d{0, 0, w, h};
    bool scaled = w != src.w || h != src.h;
    int ok =
        scaled && t.bilinear ? SDL_SoftStretchLinear(from, &s, out, &d) : SDL_SoftStretch(from, &s, out, &d);
    if (ok != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    const bool white = packed == 0xffffffffu;
    if (!white || flip) {
        SDL_LockSurface(out);
        auto* px = static_cast<Uint32*>(out->pixels);
        // The pitch is in bytes; the loops below step in 32-bit pixels.
        const int stride = out->pitch / 4;
        if (!white)
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    Uint32& p = px[yy * stride + xx];
                    // Each channel is scaled separately and rounded down: 200 with a tint of 128
                    // gives 200 * 128 / 255 = 100.
                    Uint32 a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 255) * tint.r / 255;
                    Uint32 g = ((p >> 8) & 255) * tint.g / 255, b = (p & 255) * tint.b / 255;
                    p = a << 24 | r << 16 | g << 8 | b;
                }
        if (flip & SDL_FLIP_HORIZONTAL)
            for (int yy = 0; yy < h; ++yy)
                std::reverse(px + yy * stride, px + yy * stride + w);
        // Rows are swapped in pairs from the outside in; with an odd height the middle row stays
        // where it is.
        if (flip & SDL_FLIP_VERTICAL)
            for (int yy = 0; yy < h / 2; ++yy)
                std::swap_ranges(px + yy * stride, px + yy * stride + w, px + (h - 1 - yy) * stride);
        SDL_UnlockSurface(out);
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, out);
    SDL_FreeSurface(out);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++preparedThisFrame_;
    preparedBytes_ += bytes;
    prepared_[key] = {t.handle, tex, bytes, frame_};
    return tex;
}

void RenderDevice::endFrame() {
    ++frame_;
    preparedThisFrame_ = 0;
    if (frame_ % 30 != 0) return;
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        // The frame numbers are unsigned, so the difference stays right even after the counter
        // wraps.
        if (frame_ - it->second.lastFrame > kPreparedLife || it->second.owner.expired()) {
            preparedBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderDevice::fillRect(const SDL_FRect& r, Color c) {
    SDL_Color k = toSdl(c);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_RenderFillRectF(renderer_, &r);
}

void RenderDevice::drawLine(Vec2 from, Vec2 to, Color c) {
    SDL_Color k = toSdl(c);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_RenderDrawLineF(renderer_, from.x, from.y, to.x, to.y);
}

void RenderDevice::flush() {
    SDL_RenderFlush(renderer_);
}

// Needed because an upload holds only a weak reference: the SDL texture outlives its owner until
// this runs.
void RenderDevice::collectGarbage() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
