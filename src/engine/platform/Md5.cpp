/*
 * Hashes text with OpenSSL's one-shot digest call and writes bytes as hexadecimal. md5HexUpper()
 * chains the two and turns a missing digest into an empty string.
 */
#include "engine/platform/Md5.h"

#include <openssl/evp.h>

namespace eng {

std::optional<std::array<uint8_t, 16>> md5Digest(std::string_view bytes) {
    std::array<uint8_t, 16> digest{};
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) || length != 16)
        return std::nullopt;
    return digest;
}

std::string toHexUpper(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // The high four bits come first: 0x3A gives '3', then 'A'.
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string md5HexUpper(std::string_view bytes) {
    auto digest = md5Digest(bytes);
    return digest ? toHexUpper(*digest) : std::string();
}

} // namespace eng
