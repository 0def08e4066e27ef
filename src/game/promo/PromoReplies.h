#pragma once
// Reading the promotion server's two replies. Both readers take any bytes: they never fail, they only
// find fewer pieces or entries.
//
// The single-advert reply: pieces between line feeds, empty pieces dropped (a carriage return before a
// line feed stays in its piece). The caller wants exactly two: the picture's address, then the link.
//
// The promotion page catalogue: entries between '&', empty ones kept. In two independent passes:
//  - image entries hold "Img"; the value starts at the 11th character (the 10-character key
//    "appNN_Img=" is skipped), so an entry of 10 characters or fewer has an empty value;
//  - link entries hold "Link" and have at least 12 characters; the value starts at the 12th.
// Each pass numbers its entries from -1 in order: -1 is the main banner, 0, 1, 2 … the small pictures.

#include <string>
#include <string_view>
#include <vector>

// What marks image and link entries, and what separates entries.
inline constexpr std::string_view kCatalogueImageMark = "Img";
inline constexpr std::string_view kCatalogueLinkMark = "Link";
inline constexpr char kCatalogueDelimiter = '&';

// The non-empty pieces of a single-advert reply.
std::vector<std::string> advertPieces(std::string_view reply);

// The catalogue cut at every '&' (empty entries remain; the empty text is one empty entry).
std::vector<std::string> catalogueEntries(std::string_view text);

struct CatalogueEntry {
    int slot = -1;     // -1 the main banner, then 0, 1, 2 …
    std::string value; // as written in the entry, still escaped
};

// Image entries for slots -1 to lastSlot; an entry with an empty value keeps its slot.
std::vector<CatalogueEntry> catalogueImages(const std::vector<std::string>& entries, int lastSlot = 9);
// Link entries for slots -1 to smallPictures - 1 (the banner and each small picture); shorter entries
// are skipped without taking a slot.
std::vector<CatalogueEntry> catalogueLinks(const std::vector<std::string>& entries, int smallPictures);
