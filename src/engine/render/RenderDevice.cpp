#include "engine/render/RenderDevice.h"

#include "engine/render/TextureData.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
Uint8 byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

SDL_Color RenderDevice::toSdl(Color c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    resetViewport();
}

RenderDevice::~RenderDevice() {
    for (auto& [key, u] : uploads_)
        if (u.texture) SDL_DestroyTexture(u.texture);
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

void RenderDevice::clear(Color c) {
    SDL_Color k = toSdl(c);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_Rect all{0, 0, viewport_.w, viewport_.h};
    SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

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
        u.bilinear = !t.bilinear; // forces the scale mode below
    }
    if (u.bilinear != t.bilinear) {
        SDL_SetTextureScaleMode(u.texture, t.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        u.bilinear = t.bilinear;
    }
    return u.texture;
}

void RenderDevice::drawTriangles(const Texture* t, const SDL_Vertex* vertices, int count, const int* indices,
                                 int indexCount) {
    SDL_Texture* tex = t ? texture(*t) : nullptr;
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(renderer_, tex, vertices, count, indices, indexCount);
}

void RenderDevice::drawImage(const Texture& t, const PixelRect& src, const SDL_FRect& dst, Color tint,
                             bool flipX, bool flipY) {
    SDL_Texture* tex = texture(t);
    if (!tex) return;
    SDL_Color k = toSdl(tint);
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
    SDL_Rect s{src.x, src.y, src.w, src.h};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, &s, &dst, 0, nullptr, SDL_RendererFlip(flip));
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
