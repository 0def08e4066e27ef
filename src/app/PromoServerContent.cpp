/*
 * Loads promotion content from a folder, checks it, and writes the replies for adverts and pages.
 * loadFolder() fills a separate object, reads the pictures last, runs validate() and takes the
 * result over only if no error came up, so a failed load leaves the old content in place. The
 * reply methods only read, and both turn a picture name into a full address through pictureUrl().
 * Errors come back as text that names the place, with an empty string for success.
 */
#include "app/PromoServerContent.h"

#include "engine/core/Codec.h"
#include "engine/net/Url.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/UrlOpener.h"

#include <algorithm>

namespace app {

namespace fs = std::filesystem;
using eng::Json;

namespace {

// The messages in loadFolder() spell out these limits as 1 MiB and 256, so change them together.
constexpr size_t kMaxFileBytes = size_t(1) << 20;
constexpr size_t kMaxPictures = 256;

bool absolutePicture(const std::string& picture) {
    // A picture with a scheme is a full address; one without, such as cat.png, names a file in
    // pictures/.
    return !eng::urlScheme(picture).empty();
}

// "" or what is wrong with one app; `where` names it in the message.
std::string checkApp(const PromoApp& a, const std::string& where, bool inPage,
                     const std::map<std::string, std::string>& pictures) {
    // An app on a page may lack its picture or its link, but an advert needs both.
    if (a.picture.empty()) {
        if (!inPage) return where + ": an advert needs a picture";
    } else if (absolutePicture(a.picture)) {
        std::string scheme = eng::urlScheme(a.picture);
        // The same allowed() call accepts store addresses for links further down, so the scheme is
        // tested here as well to keep pictures to http and https.
        if ((scheme != "http" && scheme != "https") || !eng::UrlOpener::allowed(a.picture))
            return where + ": the picture address \"" + a.picture + "\" must be an http or https address";
    } else if (!PromoServerContent::plainName(a.picture)) {
        return where + ": \"" + a.picture + "\" is not a picture file name";
    } else if (!pictures.count(a.picture)) {
        return where + ": the picture \"" + a.picture + "\" is not in pictures/";
    }
    if (a.link.empty()) {
        if (!inPage) return where + ": an advert needs a link";
    } else if (!eng::UrlOpener::allowed(a.link)) {
        return where + ": the link \"" + a.link + "\" must be an http, https or store address";
    }
    return {};
}

// Reads {"picture": …, "link": …}; "" or the error.
std::string readApp(const Json& j, const std::string& where, PromoApp& out) {
    if (!j.is_object()) return where + ": expected {\"picture\": …, \"link\": …}";
    // Unknown keys are refused, so a misspelt field is reported and not silently dropped. The loop
    // also proves the values to be strings, which value() below relies on, as it throws on another
    // type. A missing field becomes empty, and checkApp() decides later whether that will do.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "picture" && it.key() != "link")
            return where + ": unknown field \"" + it.key() + "\"";
        if (!it.value().is_string()) return where + "." + it.key() + ": expected a text";
    }
    out.picture = j.value("picture", "");
    out.link = j.value("link", "");
    return {};
}

} // namespace

bool PromoServerContent::plainName(std::string_view name) {
    // Refusing a leading dot rules out ".", ".." and hidden files. The characters allowed below
    // include no slash, so a name is always a single path component.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string PromoServerContent::escapeValue(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : value) {
        // Without the cast, a byte above 127 could be negative and give a negative index into
        // kDigits.
        unsigned char c = static_cast<unsigned char>(ch);
        bool keep = ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("-._~:/?=#").find(ch) != std::string_view::npos) &&
                    c != 'I' && c != 'L';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

std::string PromoServerContent::pictureUrl(const std::string& picture, const std::string& base) {
    // An empty name stays empty, or an app without a picture would get the address of the pictures
    // folder.
    if (picture.empty() || absolutePicture(picture)) return picture;
    return base + "/pictures/" + picture;
}

std::string PromoServerContent::validate() const {
    for (auto& [platform, a] : adverts) {
        std::string where = "adverts." + platform;
        // "*" is no plain name but is let through, because advertReply() falls back to it for
        // stores without an entry.
        if (platform != "*" && !plainName(platform)) return where + ": not a store name";
        if (auto e = checkApp(a, where, false, pictures); !e.empty()) return e;
    }
    for (auto& [page, apps] : pages) {
        std::string where = "pages." + page;
        if (!plainName(page)) return where + ": not a page name";
        // pageReply() stops at this many apps, so a longer list would lose its tail without a
        // message.
        if (apps.size() > kMaxPageApps)
            return where + ": more than " + std::to_string(kMaxPageApps) + " apps";
        for (size_t i = 0; i < apps.size(); ++i)
            if (auto e = checkApp(apps[i], where + "[" + std::to_string(i) + "]", true, pictures); !e.empty())
                return e;
    }
    for (auto& [name, bytes] : pictures) {
        if (!plainName(name)) return "pictures/" + name + ": not a plain file name";
        if (bytes.size() > kMaxPictureBytes) return "pictures/" + name + ": larger than 8 MiB";
    }
    return {};
}

std::string PromoServerContent::loadFolder(const fs::path& root) {
    const fs::path file = root / "promotion.json";
    auto text = eng::DataFolders::readWhole(file, kMaxFileBytes);
    if (!text) return file.string() + ": cannot read it (missing, not a file, or larger than 1 MiB)";
    // The last argument turns exceptions off, so broken JSON gives a discarded value to test for.
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded()) return file.string() + ": not valid JSON";
    if (!j.is_object()) return file.string() + ": expected an object with \"adverts\" and \"pages\"";

    PromoServerContent c;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "adverts" && it.key() != "pages")
            return file.string() + ": unknown section \"" + it.key() + "\"";
    if (j.contains("adverts")) {
        const Json& a = j["adverts"];
        if (!a.is_object()) return file.string() + ": \"adverts\": expected {\"store\": {…}}";
        for (auto it = a.begin(); it != a.end(); ++it) {
            PromoApp app;
            if (auto e = readApp(it.value(), "adverts." + it.key(), app); !e.empty())
                return file.string() + ": " + e;
            c.adverts[it.key()] = app;
        }
    }
    if (j.contains("pages")) {
        const Json& p = j["pages"];
        if (!p.is_object()) return file.string() + ": \"pages\": expected {\"page\": [{…}, …]}";
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.value().is_array())
                return file.string() + ": pages." + it.key() + ": expected a list of apps";
            // This creates the entry even for an empty list, so such a page answers with an empty
            // catalogue and not as unknown.
            auto& apps = c.pages[it.key()];
            for (size_t i = 0; i < it.value().size(); ++i) {
                PromoApp app;
                std::string where = "pages." + it.key() + "[" + std::to_string(i) + "]";
                if (auto e = readApp(it.value()[i], where, app); !e.empty()) return file.string() + ": " + e;
                apps.push_back(app);
            }
        }
    }
    std::error_code ec;
    const fs::path folder = root / "pictures";
    // A folder without pictures/ is no error in itself; an app that names a local picture then
    // fails in validate().
    if (fs::is_directory(folder, ec)) {
        for (auto& entry : fs::directory_iterator(folder, ec)) {
            std::string name = entry.path().filename().string();
            // Subfolders and files with other names are passed over without a message and do not
            // count towards the limit.
            if (!entry.is_regular_file(ec) || !plainName(name)) continue;
            // Tested before the insert, so 256 pictures are accepted and the 257th is refused.
            if (c.pictures.size() == kMaxPictures) return folder.string() + ": more than 256 pictures";
            auto bytes = eng::DataFolders::readWhole(entry.path(), kMaxPictureBytes);
            if (!bytes) return entry.path().string() + ": cannot read it, or larger than 8 MiB";
            c.pictures[name] = std::move(*bytes);
        }
    }
    // This has to come after the pictures are read, since local picture names are looked up among
    // them.
    if (auto e = c.validate(); !e.empty()) return file.string() + ": " + e;
    *this = std::move(c);
    return {};
}

std::string PromoServerContent::advertReply(const std::string& platform, const std::string& base) const {
    // The store's own advert wins over the "*" one. With neither the reply is an empty text,
    // otherwise the picture address and the link on a line each, unescaped.
    auto it = adverts.find(platform);
    if (it == adverts.end()) it = adverts.find("*");
    if (it == adverts.end()) return {};
    return pictureUrl(it->second.picture, base) + "\n" + it->second.link + "\n";
}

std::optional<std::string> PromoServerContent::pageReply(const std::string& page,
                                                         const std::string& base) const {
    auto it = pages.find(page);
    if (it == pages.end()) return std::nullopt;
    std::string out;
    // Two-digit numbers keep every key at its fixed length.
    for (size_t i = 0; i < std::min(it->second.size(), kMaxPageApps); ++i) {
        const PromoApp& a = it->second[i];
        // For i = 12 this gives app12_, as 12 / 10 is 1 and 12 % 10 is 2; i = 7 gives app07_. From
        // 100 on the first character would no longer be a digit, so kMaxPageApps must not exceed
        // 100.
        const std::string key = std::string("app") + char('0' + i / 10) + char('0' + i % 10) + "_";
        if (!out.empty()) out += '&';
        // An app without a picture or link still gets both keys, with nothing after the equals
        // sign.
        out += key + "Img=" + escapeValue(pictureUrl(a.picture, base));
        out += '&';
        out += key + "Link=" + escapeValue(a.link);
    }
    return out;
}

} // namespace app
