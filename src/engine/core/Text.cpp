/*
 * Turns arbitrary text into one quoted, escaped line. The text is first shortened by bytes and
 * then escaped, so the result can be longer than maxLength.
 */
#include "engine/core/Text.h"

#include <cstdio>

namespace eng {

std::string quote(std::string_view text, size_t maxLength) {
    bool cut = text.size() > maxLength;
    if (cut) {
        text = text.substr(0, maxLength);
        // Back off to the start of a UTF-8 sequence that the cut would leave incomplete.
        size_t lead = text.size();
        // With maxLength 4, "ab€" (5 bytes) is cut to a, b, E2, 82. The loop steps over 82, E2
        // asks for 3 bytes and only 2 are there, so "ab" remains.
        while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            const auto b = static_cast<unsigned char>(text[lead - 1]);
            const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (text.size() - (lead - 1) < need) text = text.substr(0, lead - 1);
        }
    }
    std::string out = "\"";
    out.reserve(text.size() + 8);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The unsigned value is needed here: as signed char, UTF-8 bytes from 0x80 up would be
            // negative and count as control characters.
            if (u < 0x20 || u == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(u));
                out += buf;
            } else
                out += c;
        }
    }
    out += cut ? "\xE2\x80\xA6\"" : "\"";
    return out;
}

} // namespace eng
