#pragma once
// Pictures of the promotion pages: downloaded bytes are shown only when they decode as PNG or JPEG of
// at most 4096 × 4096 pixels; anything else shows a small placeholder picture.

#include "engine/render/Sprite.h"

#include <memory>
#include <string>

// Side of the placeholder picture, pixels.
constexpr int kPromotionPlaceholderSide = 64;

// A new placeholder: a grey tile with a simple landscape on it, so a missing picture reads as one.
std::shared_ptr<eng::Texture> promotionPlaceholder();

// The decoded picture, or nullptr (with `error`) when the bytes are not a picture the game shows.
std::shared_ptr<eng::Texture> decodePromotionPicture(const std::string& bytes, std::string& error);

// The decoded picture, or the placeholder.
std::shared_ptr<eng::Texture> promotionPicture(const std::string& bytes);
