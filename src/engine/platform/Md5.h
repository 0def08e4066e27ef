#pragma once
// MD5 digests (RFC 1321) through OpenSSL, for fingerprints of downloaded text, never for security.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// The 16-byte digest of `bytes`; nullopt only when OpenSSL offers no MD5 (a FIPS-only configuration).
std::optional<std::array<uint8_t, 16>> md5Digest(std::string_view bytes);
// Two upper-case hexadecimal digits per byte, in byte order, without separators.
std::string toHexUpper(std::span<const uint8_t> bytes);
// The digest of `bytes` as 32 upper-case hexadecimal digits; "" when there is no MD5 (see md5Digest).
std::string md5HexUpper(std::string_view bytes);

} // namespace eng
