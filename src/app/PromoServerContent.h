#pragma once
// What the local promotion server serves, and the two replies it builds from it:
//  - the single advert: the picture's address, a line feed, the app's link, a line feed;
//  - a promotion page catalogue: "&"-separated entries, per app an image entry "appNN_Img=" + value and
//    a link entry "appNN_Link=" + value (keys of 10 and 11 characters), values percent-escaped so that
//    they hold no '&', "Img" or "Link" and unescape to the original. The first app is the main banner.
// The folder layout it is read from is described in docs/promotion-server.md.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One advertised app.
struct PromoApp {
    // A picture served by this server (a file name under pictures/) or an http(s) address; in a page,
    // "" gives an image entry without an address.
    std::string picture;
    // The app's address: http, https or a store scheme; in a page, "" gives a link entry the game skips.
    std::string link;
};

class PromoServerContent {
public:
    // The single advert by store name ("android", "amazon", "market2" …); "*" answers any other name.
    std::map<std::string, PromoApp> adverts;
    // Catalogues by page name ("pubGOOGLE", served at /pagePubPHP/pubGOOGLE.php): banner first, then the
    // small pictures; at most kMaxPageApps apps.
    std::map<std::string, std::vector<PromoApp>> pages;
    // Picture bytes by file name, served at /pictures/NAME.
    std::map<std::string, std::string> pictures;

    static constexpr size_t kMaxPageApps = 100;
    static constexpr size_t kMaxPictureBytes = size_t(8) << 20;

    // Replaces everything with DIR/promotion.json and the pictures in DIR/pictures/; returns "" or one
    // clear error naming the file and the entry (the content is then unchanged).
    std::string loadFolder(const std::filesystem::path& root);
    // "" or the first problem: a bad store, page or picture name, a bad address, a picture that is
    // named but missing, too many apps in a page.
    std::string validate() const;

    // The single-advert reply for a store name; "" when there is no advert for it (the game ignores an
    // empty reply). `base` is the server's own address, for pictures it serves.
    std::string advertReply(const std::string& platform, const std::string& base) const;
    // The catalogue of a page; nullopt when there is no such page.
    std::optional<std::string> pageReply(const std::string& page, const std::string& base) const;

    // A picture's address: its own when absolute, else base + "/pictures/" + name; "" for "".
    static std::string pictureUrl(const std::string& picture, const std::string& base);
    // Percent-escapes everything but letters, digits and "-._~:/?=#", and every 'I' and 'L'.
    static std::string escapeValue(std::string_view value);
    // Store, page and picture names: 1 to 100 of [A-Za-z0-9._-], not starting with '.'.
    static bool plainName(std::string_view name);
};

} // namespace app
