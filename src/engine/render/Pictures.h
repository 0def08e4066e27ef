#pragma once
// Pictures into textures and sprites: PNG and JPEG files of the asset folders, pictures downloaded at
// run time (sniffed, size-capped, decoded only when PNG or JPEG), and textures made in code.

#include "engine/render/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

enum class PictureFormat { Unknown, Png, Jpeg };

// Largest width or height accepted from downloaded bytes, pixels.
constexpr int kMaxDownloadedPictureSide = 4096;
// Largest width or height accepted from the game's own picture files, pixels.
constexpr int kMaxAssetPictureSide = 8192;
// Size of a texture made before its picture arrives (what the promotion pages start from).
constexpr int kDefaultTextureSide = 512;

// What the first bytes say the picture is.
PictureFormat sniffPicture(const void* data, size_t size);
// Width and height read from the picture's header without decoding it; false when the header is
// malformed or truncated.
bool pictureHeaderSize(const void* data, size_t size, PictureFormat format, int& width, int& height);

// A blank (transparent black) texture, bilinear, of the given size.
std::shared_ptr<Texture> makeTexture(int width = kDefaultTextureSide, int height = kDefaultTextureSide,
                                     std::string name = {});
// A texture whose pixels come from `pixel(x, y)` (origin top-left), for pictures drawn in code.
std::shared_ptr<Texture> makeTextureFromPixels(int width, int height,
                                               const std::function<Color(int x, int y)>& pixel,
                                               std::string name = {});

// Decodes downloaded bytes into a new bilinear texture. Only PNG and JPEG of at most
// kMaxDownloadedPictureSide on each side are decoded; anything else returns nullptr and a clear error.
std::shared_ptr<Texture> makeTextureFromBytes(const void* data, size_t size, std::string& error);
inline std::shared_ptr<Texture> makeTextureFromBytes(const std::string& bytes, std::string& error) {
    return makeTextureFromBytes(bytes.data(), bytes.size(), error);
}
inline std::shared_ptr<Texture> makeTextureFromBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    return makeTextureFromBytes(bytes.data(), bytes.size(), error);
}
// The same, for callers that hold the engine (the promotion pages).
template <class Bytes>
std::shared_ptr<Texture> makeTextureFromBytes(Engine&, const Bytes& bytes, std::string& error) {
    return makeTextureFromBytes(bytes, error);
}
// Decodes downloaded bytes into an existing texture, which takes the picture's size and pixels.
// On failure the texture is left as it was and the error says why.
bool loadPictureInto(Texture& texture, const void* data, size_t size, std::string& error);

// Reads a PNG or JPEG file of the game's own assets; nullptr with an error naming the file.
std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, std::string& error);

// A sprite: `rect` in the texture's pixels (origin top-left), `pivot` normalised in the rect (origin
// bottom-left), world size = rect size / pixelsPerUnit.
std::shared_ptr<Sprite> makeSprite(std::shared_ptr<Texture> texture, PixelRect rect,
                                   Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                   std::string name = {});
// A sprite covering the whole texture with its pivot at the centre.
std::shared_ptr<Sprite> wholeSprite(std::shared_ptr<Texture> texture, std::string name = {});

// Writes the texture's pixels as a PNG; "" or the error.
std::string saveTexturePng(const Texture& texture, const std::filesystem::path& file);

} // namespace eng
