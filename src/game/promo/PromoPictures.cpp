/*
 * Decodes downloaded bytes into a texture and paints a placeholder when that fails.
 * promotionPicture tries decodePromotionPicture first and drops its error text, so a caller that
 * needs the reason must call the decoder itself.
 */
#include "game/promo/PromoPictures.h"

#include "engine/render/Pictures.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<eng::Texture> promotionPlaceholder() {
    const float n = float(kPromotionPlaceholderSide);
    const eng::Color frame{0.62f, 0.64f, 0.67f, 1}, tile{0.86f, 0.87f, 0.89f, 1};
    const eng::Color sun{0.98f, 0.82f, 0.36f, 1}, hill{0.55f, 0.74f, 0.49f, 1};
    return eng::makeTextureFromPixels(
        kPromotionPlaceholderSide, kPromotionPlaceholderSide,
        [=](int xi, int yi) {
            float x = float(xi) + 0.5f, y = float(yi) + 0.5f;
            // Distance from the pixel's centre to the nearest side: column 2 gives 2.5 and column
            // 3 gives 3.5, so the frame is three pixels wide. The first test that matches wins,
            // which keeps the frame on top.
            float edge = std::min(std::min(x, n - x), std::min(y, n - y));
            if (edge < 3) return frame;
            if (std::hypot(x - n * 0.68f, y - n * 0.32f) < n * 0.11f) return sun;
            // A round hill across the lower half.
            if (y > n * 0.62f + n * 0.12f * std::cos((x - n * 0.35f) / n * 3.2f)) return hill;
            return tile;
        },
        "promotion placeholder");
}

std::shared_ptr<eng::Texture> decodePromotionPicture(const std::string& bytes, std::string& error) {
    return eng::makeTextureFromBytes(bytes, error);
}

std::shared_ptr<eng::Texture> promotionPicture(const std::string& bytes) {
    std::string error;
    if (auto t = decodePromotionPicture(bytes, error)) return t;
    return promotionPlaceholder();
}
