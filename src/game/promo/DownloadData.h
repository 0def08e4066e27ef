#pragma once
// The promotion page: a main banner and a row of small pictures, each leading to its app's link
// through the parental gate (AdsLink, ParentalCheckManager). When it starts it downloads the catalogue
// (AdsData::PlateformPath) and keeps the pictures in a cache in the persistent data folder P:
//   P/MoreAps/previousUpdate.txt  the fingerprint of the catalogue the cache holds, and a line feed
//   P/MoreAps/img<slot>.png       the picture bytes of a slot as downloaded: img-1.png the banner,
//                                 img0.png … img9.png the small pictures
// A picture is downloaded again only when the catalogue has changed or its file is missing (or holds
// no picture). Then every picture is placed from the cache with its link, the page is shown and the
// promotion button (SearchAdInfos) on the same object is told the page is ready.
//
// The cache is kept sound: a picture whose download fails (no connection, a time-out, an error status,
// a broken or non-picture body) leaves its file as it was; the fingerprint is written only once every
// picture the catalogue names is in the cache, and removed before a changed catalogue's first picture
// is written, so an interrupted refresh is tried again at the next start. Files are replaced whole, and
// temporary files a killed write left behind are removed at the next start.
//
// Pictures are fetched a few at once (kParallelPictures). The page shows when the cache is filled or
// `pageDeadline` seconds after start, whichever comes first, with the pictures that have arrived; a
// picture arriving later is cached and shown in its slot then. A catalogue slower than the deadline
// shows the page empty at the deadline and places its links when it comes.
//
// Operations: GetPreviousHash, WriteData, CalculateMD5Hash, PreLoad, PlaceImages

#include "engine/core/Registry.h"
#include "game/promo/PromoReplies.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class ScreenImage;
struct DownloadResult;
} // namespace eng

class DownloadData : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<DownloadData>& c);

    // --- level data ---
    std::string sceneBackName;                    // kept for scenes that name it; read by nothing
    eng::Ref<eng::ScreenImage> MainAds;           // the page, shown when placing ends
    eng::Ref<eng::ScreenImage> MainBanner;        // slot -1; carries an AdsLink
    eng::Ref<eng::SceneObject> Loading;           // shown when placing ends; may be absent
    std::vector<eng::Ref<eng::ScreenImage>> Mini; // slots 0, 1, 2 …; each carries an AdsLink
    float connectTimeout = 5;                     // seconds to reach the server; default 5
    float timeout = 20;                           // seconds for each whole download; default 20
    float pageDeadline = 4; // game seconds from start until the page shows with what has arrived; default 4

    // What marks image and link entries of the catalogue, and what separates its entries.
    static inline const std::string imgID{kCatalogueImageMark};
    static inline const std::string urlID{kCatalogueLinkMark};
    static inline const std::vector<char> delimiterChars{kCatalogueDelimiter};

    // --- run-time state ---
    bool pTmp = false;   // the cache is filled; placing waits for it
    int32_t fetched = 0; // pictures downloaded into the cache this time
    int32_t placed = 0;  // slots placed on the page

    // The fingerprint stored at `path`: its first line without the line end; "" without a file.
    static std::string GetPreviousHash(const std::filesystem::path& path);
    // Replaces the file at `path` with `data` and a line feed; "" or the error.
    static std::string WriteData(const std::string& data, const std::filesystem::path& path);
    // MD5 of the text as ASCII (each character outside ASCII becomes '?'), 32 upper-case hex digits.
    static std::string CalculateMD5Hash(std::string_view input);
    // The text as ASCII: every UTF-8 character outside ASCII, and every malformed byte, becomes '?'.
    static std::string ToAscii(std::string_view input);

    // The cache folder's name and its files' names under the persistent data folder.
    static constexpr std::string_view kCacheFolder = "MoreAps";
    static std::string HashFileName() { return std::string(kCacheFolder) + "/previousUpdate.txt"; }
    static std::string ImageFileName(int slot) {
        return std::string(kCacheFolder) + "/img" + std::to_string(slot) + ".png";
    }

    // Picture downloads running at once.
    static constexpr size_t kParallelPictures = 3;

    void onStart() override;

private:
    eng::Routine StartRoutine();
    eng::Routine PreLoad();
    eng::Routine PlaceImages(std::vector<std::string> split);
    std::filesystem::path cachePath(const std::string& name);
    bool pastDeadline();
    // Writes a downloaded picture into its slot's file (and shows it when its slot is on the page);
    // false, with an information line, when it failed or holds no picture.
    bool cachePicture(int slot, const eng::DownloadResult& picture);
    void showCached(eng::ScreenImage& image, int slot);

    double deadline_ = 0;
    bool pageShown_ = false;
    std::map<int, eng::Ref<eng::ScreenImage>> shownSlots_; // the placed slots' images
};
