/*
 * Decodes percent escapes and extracts the scheme from address text; neither function checks that
 * the rest is a valid address.
 */
#include "engine/net/Url.h"

#include <curl/curl.h>

#include <climits>

namespace eng {

std::string unescapeUrl(std::string_view text) {
    // Empty text must not reach libcurl: it takes length 0 as a request to call strlen, and a
    // string_view need not end in NUL. The upper limit keeps the cast to int exact.
    if (text.empty() || text.size() > size_t(INT_MAX)) return std::string(text);
    int length = 0;
    // libcurl accepts a null handle here; the result may hold NUL bytes, so its length is used.
    char* out = curl_easy_unescape(nullptr, text.data(), int(text.size()), &length);
    if (!out) return std::string(text);
    std::string result(out, size_t(length));
    curl_free(out);
    return result;
}

std::string urlScheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    scheme.reserve(colon);
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // The first character must be a letter, so "8080:x" gives "".
        if (!letter && (i == 0 || !other)) return {};
        scheme += letter ? char(c | 0x20) : c;
    }
    return scheme;
}

} // namespace eng
