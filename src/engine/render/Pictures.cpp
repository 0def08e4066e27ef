/*
 * Turns PNG and JPEG bytes, or colours computed in code, into ARGB8888 textures, and wraps
 * textures in sprites. Bytes go through one path: sniff the format, read the size from the header,
 * check it against the caller's limit, decode, compare with the header, convert. Every function
 * that takes encoded bytes clears the error text, calls decode and then passes the finished
 * surface on to a TextureData. Nothing is kept between calls, so the order of calls does not
 * matter.
 */
#include "engine/render/Pictures.h"

#include "engine/render/TextureData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG and JPEG store numbers with the high byte first, so the bytes are combined by hand whatever
// the machine's own byte order. Each byte is widened before its shift, which keeps a high byte of
// 0x80 or more out of signed arithmetic.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t bigEndian16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

// The signature takes bytes 0 to 7, the chunk length 8 to 11, the type 12 to 15, the width 16 to
// 19 and the height 20 to 23, hence the minimum of 24 bytes. The signature itself is not compared
// here; sniffPicture does that.
bool pngHeaderSize(const uint8_t* p, size_t size, int& w, int& h) {
    // Signature, then the IHDR chunk: length (13), "IHDR", width, height.
    if (size < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    uint32_t bw = bigEndian32(p + 16), bh = bigEndian32(p + 20);
    // Larger values would not fit an int. Zero passes, and decode reports it as an empty picture.
    if (bw > 0x7fffffff || bh > 0x7fffffff) return false;
    w = int(bw);
    h = int(bh);
    return true;
}

bool isStartOfFrame(uint8_t m) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

// Walks the marker segments from just after the two-byte start marker until a frame header gives
// the size. Running out of data, or meeting a byte that is not 0xff where a marker must begin,
// means failure.
bool jpegHeaderSize(const uint8_t* p, size_t size, int& w, int& h) {
    size_t i = 2;
    while (i + 4 <= size) {
        if (p[i] != 0xff) return false;
        uint8_t marker = p[i + 1];
        if (marker == 0xff) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            i += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return false; // end or scan before any frame header
        size_t len = bigEndian16(p + i + 2);
        if (len < 2) return false;
        if (isStartOfFrame(marker)) {
            // The height and width end at byte i + 8, so nine bytes must be present. The segment's
            // own length must cover itself (2), the precision (1), the height (2) and the width
            // (2), which makes 7.
            if (i + 9 > size || len < 7) return false;
            h = int(bigEndian16(p + i + 5));
            w = int(bigEndian16(p + i + 7));
            return true;
        }
        // The length counts its own two bytes but not the marker's. A segment at 2 with length 16
        // puts the next marker at 2 + 2 + 16 = 20. A length reaching past the data simply ends the
        // loop.
        i += 2 + len;
    }
    return false;
}

const char* formatName(PictureFormat f) {
    return f == PictureFormat::Png ? "PNG" : "JPEG";
}

std::string sizeText(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// Decodes a sniffed picture into an ARGB8888 surface, refusing pictures larger than `maxSide`.
SDL_Surface* decode(const void* data, size_t size, int maxSide, std::string& error) {
    PictureFormat format = sniffPicture(data, size);
    if (format == PictureFormat::Unknown) {
        error = "not a PNG or JPEG picture (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    int w = 0, h = 0;
    // The size is checked before decoding, so a small file that declares huge dimensions is turned
    // away before memory is spent on its pixels.
    if (!pictureHeaderSize(data, size, format, w, h)) {
        error = std::string("the ") + formatName(format) + " picture's header is damaged or cut short";
        return nullptr;
    }
    if (w <= 0 || h <= 0) {
        error =
            std::string("the ") + formatName(format) + " picture is empty (" + sizeText(w, h) + " pixels)";
        return nullptr;
    }
    if (w > maxSide || h > maxSide) {
        error =
            "the picture of " + sizeText(w, h) + " pixels exceeds the limit of " + sizeText(maxSide, maxSide);
        return nullptr;
    }
    // SDL takes the length as an int, so the cast below must not overflow.
    if (size > size_t(INT32_MAX)) {
        error = "the picture's data is too large";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) {
        error = std::string("cannot read the picture: ") + SDL_GetError();
        return nullptr;
    }
    // The decoder is chosen by the sniffed format, never guessed again from the data.
    SDL_Surface* raw = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The image loaders leave the stream open, so it is closed here whether or not decoding
    // worked.
    SDL_RWclose(rw);
    if (!raw) {
        error = std::string("cannot decode the ") + formatName(format) + " picture: " + IMG_GetError();
        return nullptr;
    }
    // The limit was tested on the header's numbers, so it holds for the decoded pixels only if
    // both sizes agree.
    if (raw->w != w || raw->h != h) {
        SDL_FreeSurface(raw);
        error = std::string("the ") + formatName(format) + " picture does not match its header";
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) error = std::string("cannot convert the picture: ") + SDL_GetError();
    return s;
}

// The callers do not free the surface after handing it over. The size is copied from the surface,
// so the texture's fields agree with its pixels.
std::shared_ptr<Texture> wrap(SDL_Surface* s, std::string name) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = s->w;
    t->height = s->h;
    t->bilinear = true;
    t->handle = std::make_shared<TextureData>(s);
    return t;
}

// Clamps first, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5, which
// rounds to 128.
uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

PictureFormat sniffPicture(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    if (!p) return PictureFormat::Unknown;
    if (size >= 8 && std::memcmp(p, kPngSignature, 8) == 0) return PictureFormat::Png;
    // The third byte is the start of the next marker, which the two-byte start marker alone would
    // not prove.
    if (size >= 3 && p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

// Width and height are written only on success. The data pointer is not checked for null here, so
// sniff first.
bool pictureHeaderSize(const void* data, size_t size, PictureFormat format, int& width, int& height) {
    auto* p = static_cast<const uint8_t*>(data);
    switch (format) {
    case PictureFormat::Png:
        return pngHeaderSize(p, size, width, height);
    case PictureFormat::Jpeg:
        return jpegHeaderSize(p, size, width, height);
    case PictureFormat::Unknown:
        return false;
    }
    return false;
}

std::shared_ptr<Texture> makeTexture(int width, int height, std::string name) {
    // A side of zero or less becomes 1, so a request for 0 x -5 gives a 1 x 1 texture.
    width = std::max(width, 1);
    height = std::max(height, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return wrap(s, std::move(name));
}

// Calls the function once per pixel, row by row, over the surface's real size, so a request for 0
// x 0 still asks for pixel (0, 0). The pixels are written before the texture is returned, when no
// renderer can hold a copy of it yet.
std::shared_ptr<Texture>
makeTextureFromPixels(int width, int height, const std::function<Color(int, int)>& pixel, std::string name) {
    auto t = makeTexture(width, height, std::move(name));
    if (!t) return nullptr;
    SDL_Surface* s = textureData(*t)->surface();
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may exceed width * 4, so the row is found by byte offset
        // before the cast.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Color c = pixel(x, y);
            row[x] = SDL_MapRGBA(s->format, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        }
    }
    SDL_UnlockSurface(s);
    return t;
}

std::shared_ptr<Texture> makeTextureFromBytes(const void* data, size_t size, std::string& error) {
    error.clear();
    SDL_Surface* s = decode(data, size, kMaxDownloadedPictureSide, error);
    return s ? wrap(s, {}) : nullptr;
}

bool loadPictureInto(Texture& texture, const void* data, size_t size, std::string& error) {
    error.clear();
    SDL_Surface* s = decode(data, size, kMaxDownloadedPictureSide, error);
    if (!s) return false;
    texture.width = s->w;
    texture.height = s->h;
    texture.bilinear = true;
    // An existing TextureData is kept and given the new surface. Others sharing the handle then
    // see the new picture, and the address by which RenderDevice finds its copies does not change.
    if (TextureData* d = textureData(texture))
        d->replace(s);
    else
        texture.handle = std::make_shared<TextureData>(s);
    return true;
}

std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, std::string& error) {
    error.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the picture";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    SDL_Surface* s = decode(bytes.data(), bytes.size(), kMaxAssetPictureSide, error);
    if (!s) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    return wrap(s, file.stem().string());
}

std::shared_ptr<Sprite> makeSprite(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                   float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // World size is a division by this value, so zero and negative values fall back to 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

std::shared_ptr<Sprite> wholeSprite(std::shared_ptr<Texture> texture, std::string name) {
    // The size must be read before the texture is moved away on the next line. A null texture
    // gives an empty rect.
    PixelRect r{0, 0, texture ? texture->width : 0, texture ? texture->height : 0};
    return makeSprite(std::move(texture), r, {0.5f, 0.5f}, 100, std::move(name));
}

std::string saveTexturePng(const Texture& texture, const std::filesystem::path& file) {
    TextureData* d = textureData(texture);
    if (!d || !d->surface()) return "the texture has no pixels";
    if (IMG_SavePNG(d->surface(), file.string().c_str()) != 0)
        return file.string() + ": cannot write the PNG: " + IMG_GetError();
    return {};
}

} // namespace eng
