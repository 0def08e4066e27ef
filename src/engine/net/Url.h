#pragma once
// Small helpers for the addresses the game downloads from and opens.

#include <string>
#include <string_view>

namespace eng {

// Decodes %XX escapes (through libcurl); '+' stays '+'. Malformed escapes are kept as they are.
std::string unescapeUrl(std::string_view text);

// The scheme of an absolute address, lower-cased ("http" for "HTTP://host/"); "" when the text does not
// start with a scheme followed by ':' (letters, then letters, digits, '+', '-' or '.').
std::string urlScheme(std::string_view url);

} // namespace eng
