#pragma once
// The two promotion replies read the way the game reads them, for tests of the server.

#include "engine/net/Url.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// The single-advert reply: the non-empty pieces between line feeds.
inline std::vector<std::string> advertPieces(const std::string& reply) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= reply.size(); ++i)
        if (i == reply.size() || reply[i] == '\n') {
            if (i > start) out.push_back(reply.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// A catalogue: entries between '&'; image entries hold "Img" and their value starts at the 11th
// character; link entries hold "Link", have 12 characters or more, and their value starts at the 12th.
struct Catalogue {
    std::vector<std::string> images, links;
};
inline Catalogue readCatalogue(const std::string& body) {
    Catalogue c;
    size_t start = 0;
    for (size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body[i] != '&') continue;
        std::string entry = body.substr(start, i - start);
        start = i + 1;
        if (entry.find("Img") != std::string::npos)
            c.images.push_back(eng::unescapeUrl(entry.substr(std::min<size_t>(10, entry.size()))));
        if (entry.find("Link") != std::string::npos && entry.size() >= 12)
            c.links.push_back(eng::unescapeUrl(entry.substr(11)));
    }
    return c;
}

} // namespace test
