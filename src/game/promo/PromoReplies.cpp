/*
 * Cuts server text into pieces and takes values out of them by position, keeping no state between
 * calls. A catalogue goes through catalogueEntries first, and its result feeds both
 * catalogueImages and catalogueLinks. The results are copies, so they outlive the text passed in
 * as a view.
 */
#include "game/promo/PromoReplies.h"

namespace {

constexpr size_t kImageKeyLength = 10; // "appNN_Img="
constexpr size_t kLinkKeyLength = 11;  // "appNN_Link="

} // namespace

std::vector<std::string> advertPieces(std::string_view reply) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= reply.size()) {
        size_t end = reply.find('\n', start);
        if (end == std::string_view::npos) end = reply.size();
        if (end > start) pieces.emplace_back(reply.substr(start, end - start));
        // Steps past the line feed. After the last piece this is size + 1, which ends the loop.
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> catalogueEntries(std::string_view text) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(kCatalogueDelimiter, start);
        if (end == std::string_view::npos) {
            entries.emplace_back(text.substr(start));
            return entries;
        }
        entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<CatalogueEntry> catalogueImages(const std::vector<std::string>& entries, int lastSlot) {
    std::vector<CatalogueEntry> images;
    int slot = -1;
    for (const std::string& e : entries) {
        // `slot` is the next number to give, so lastSlot itself is still filled: 9 allows eleven
        // images, -1 to 9.
        if (slot > lastSlot) break;
        if (e.find(kCatalogueImageMark) == std::string::npos) continue;
        images.push_back({slot++, e.size() > kImageKeyLength ? e.substr(kImageKeyLength) : std::string()});
    }
    return images;
}

std::vector<CatalogueEntry> catalogueLinks(const std::vector<std::string>& entries, int smallPictures) {
    std::vector<CatalogueEntry> links;
    int slot = -1;
    for (const std::string& e : entries) {
        if (slot >= smallPictures) break;
        // A link without a value is skipped before slot++, so the next link takes its number.
        if (e.find(kCatalogueLinkMark) == std::string::npos || e.size() < kLinkKeyLength + 1) continue;
        links.push_back({slot++, e.substr(kLinkKeyLength)});
    }
    return links;
}
