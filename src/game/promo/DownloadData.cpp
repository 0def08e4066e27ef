#include "game/promo/DownloadData.h"

#include "engine/core/Engine.h"
#include "engine/net/Downloads.h"
#include "engine/net/Url.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/Md5.h"
#include "engine/render/Pictures.h"
#include "engine/ui/ScreenImage.h"
#include "game/promo/AdsData.h"
#include "game/promo/AdsLink.h"
#include "game/promo/PromoAddresses.h"
#include "game/promo/PromoPictures.h"
#include "game/promo/SearchAdInfos.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Cached pictures are read back at most this large, as large as a download may be.
const size_t kMaxPictureBytes = eng::DownloadOptions{}.maxBytes;
// A fingerprint file is one short line; anything longer is not one.
constexpr size_t kMaxHashFileBytes = 4096;

// Whether a cached file holds what looks like a picture the game shows (checked by its header only,
// at every start, so it stays cheap).
bool holdsPicture(const fs::path& file) {
    auto bytes = eng::DataFolders::readWhole(file, kMaxPictureBytes);
    if (!bytes) return false;
    eng::PictureFormat format = eng::sniffPicture(bytes->data(), bytes->size());
    int w = 0, h = 0;
    return format != eng::PictureFormat::Unknown &&
           eng::pictureHeaderSize(bytes->data(), bytes->size(), format, w, h) && w >= 1 && h >= 1 &&
           w <= eng::kMaxDownloadedPictureSide && h <= eng::kMaxDownloadedPictureSide;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or of its longest well-formed prefix
// (at least 1) when it is malformed; `valid` says which.
size_t utf8Sequence(std::string_view s, bool& valid) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xbf; // allowed range of the second byte
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        need = 1;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        need = 2;
        if (b0 == 0xe0) lo = 0xa0;
        if (b0 == 0xed) hi = 0x9f; // no surrogates
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        need = 3;
        if (b0 == 0xf0) lo = 0x90;
        if (b0 == 0xf4) hi = 0x8f;
    } else {
        valid = false;
        return 1;
    }
    size_t i = 1;
    for (; i <= need && i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        bool ok = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xbf);
        if (!ok) break;
    }
    valid = i == need + 1;
    return i;
}

} // namespace

void DownloadData::describe(eng::ClassBuilder<DownloadData>& c) {
    c.field("sceneBackName", &DownloadData::sceneBackName, "read by nothing; default \"\"");
    c.field("MainAds", &DownloadData::MainAds, "the page (an on-screen image), shown when placing ends");
    c.field("MainBanner", &DownloadData::MainBanner, "the main banner, slot -1, with an AdsLink beside it");
    c.field("Loading", &DownloadData::Loading, "object shown when placing ends; may be null");
    c.field("Mini", &DownloadData::Mini, "the small pictures, slots 0, 1, 2 ..., each with an AdsLink");
    c.field("connectTimeout", &DownloadData::connectTimeout, "seconds to reach the server; default 5");
    c.field("timeout", &DownloadData::timeout, "seconds for each whole download; default 20");
    c.field("pageDeadline", &DownloadData::pageDeadline,
            "game seconds from start until the page shows with the pictures that have arrived; default 4");
    c.state("pTmp", &DownloadData::pTmp);
    c.state("fetched", &DownloadData::fetched);
    c.state("placed", &DownloadData::placed);
    c.validate([](const DownloadData& d) -> std::string {
        if (!(d.connectTimeout > 0) || !(d.timeout > 0)) return "connectTimeout and timeout must be above 0";
        if (!(d.pageDeadline > 0)) return "pageDeadline must be above 0";
        return {};
    });
    c.op("GetPreviousHash", &DownloadData::GetPreviousHash, {"path"});
    c.op("WriteData", &DownloadData::WriteData, {"data", "path"});
    c.op("CalculateMD5Hash", &DownloadData::CalculateMD5Hash, {"input"});
    c.op("PreLoad", &DownloadData::PreLoad);
    c.op("PlaceImages", &DownloadData::PlaceImages, {"split"});
}
ENG_REGISTER(DownloadData)

std::string DownloadData::GetPreviousHash(const fs::path& path) {
    auto text = eng::DataFolders::readWhole(path, kMaxHashFileBytes);
    if (!text) return {};
    return text->substr(0, text->find_first_of("\r\n"));
}

std::string DownloadData::WriteData(const std::string& data, const fs::path& path) {
    return eng::DataFolders::writeWhole(path, data + "\n");
}

std::string DownloadData::ToAscii(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    while (!input.empty()) {
        if (static_cast<unsigned char>(input[0]) < 0x80) {
            out += input[0];
            input.remove_prefix(1);
            continue;
        }
        bool valid = false;
        input.remove_prefix(utf8Sequence(input, valid));
        out += '?';
    }
    return out;
}

std::string DownloadData::CalculateMD5Hash(std::string_view input) {
    return eng::md5HexUpper(ToAscii(input));
}

fs::path DownloadData::cachePath(const std::string& name) {
    // The names are made here from digits and fixed words, so the folder always accepts them.
    return *eng::DataFolders::of(engine()).persistentFile(name);
}

void DownloadData::onStart() {
    deadline_ = engine().time().gameTime + pageDeadline;
    // A kill between writing and renaming a picture leaves its temporary file; nothing else writes
    // into the cache before this start's own downloads.
    eng::DataFolders::removeStaleTemporaries(cachePath(HashFileName()).parent_path());
    startRoutine(StartRoutine());
}

bool DownloadData::pastDeadline() {
    return engine().time().gameTime + 1e-9 >= deadline_;
}

eng::Routine DownloadData::StartRoutine() {
    eng::Download request = eng::Downloads::of(engine()).get(AdsData::PlateformPath(engine()),
                                                             promotionDownloads(connectTimeout, timeout));
    while (!request.done() && !pastDeadline())
        co_await eng::wait::nextFrame();
    if (!request.done()) {
        // A slow server: the page shows empty now, and its links when the catalogue comes.
        startRoutine(PlaceImages({}));
        co_await request;
    }
    const eng::DownloadResult& catalogue = request.result();
    // Without a catalogue nothing is placed, but the page is still shown and the button made ready.
    std::vector<std::string> entries = catalogueEntries(catalogue.ok() ? catalogue.text() : std::string());
    startRoutine(PreLoad());
    if (catalogue.ok() || !pageShown_) startRoutine(PlaceImages(std::move(entries)));
}

eng::Routine DownloadData::PreLoad() {
    const fs::path hashPath = cachePath(HashFileName());
    const eng::DownloadOptions options = promotionDownloads(connectTimeout, timeout);
    eng::Download request = eng::Downloads::of(engine()).get(AdsData::PlateformPath(engine()), options);
    eng::DownloadResult catalogue = co_await request;
    if (!catalogue.ok()) {
        // No catalogue to compare with: the cache and its fingerprint stay as they are.
        pTmp = true;
        co_return;
    }
    const std::string text = catalogue.text();
    const std::string previous = GetPreviousHash(hashPath);
    const std::string current = CalculateMD5Hash(text);
    std::error_code ec;
    fs::create_directories(hashPath.parent_path(), ec);
    const bool changed = previous != current;
    // Until every picture of a changed catalogue is in, the cache matches no catalogue at all.
    if (changed) fs::remove(hashPath, ec);

    std::vector<CatalogueEntry> wanted;
    for (const CatalogueEntry& image : catalogueImages(catalogueEntries(text))) {
        if (image.value.empty()) continue; // the slot is used up, nothing to fetch
        if (!changed && holdsPicture(cachePath(ImageFileName(image.slot)))) continue;
        wanted.push_back(image);
    }
    // A few at once: the page waits for the slowest picture, not for the sum of them all.
    struct Fetch {
        int slot;
        eng::Download download;
    };
    std::vector<Fetch> running;
    size_t next = 0;
    bool complete = true;
    while (next < wanted.size() || !running.empty()) {
        while (running.size() < kParallelPictures && next < wanted.size()) {
            const CatalogueEntry& image = wanted[next++];
            running.push_back(
                {image.slot, eng::Downloads::of(engine()).get(eng::unescapeUrl(image.value), options)});
        }
        co_await eng::wait::Until{[&running] {
            return std::any_of(running.begin(), running.end(),
                               [](const Fetch& f) { return f.download.done(); });
        }};
        for (auto it = running.begin(); it != running.end();) {
            if (!it->download.done()) {
                ++it;
                continue;
            }
            if (cachePicture(it->slot, it->download.result()))
                ++fetched;
            else
                complete = false;
            it = running.erase(it);
        }
    }
    if (complete) WriteData(current, hashPath);
    pTmp = true;
}

bool DownloadData::cachePicture(int slot, const eng::DownloadResult& picture) {
    const fs::path file = cachePath(ImageFileName(slot));
    std::string why = picture.ok() ? std::string() : picture.error;
    if (why.empty() && !decodePromotionPicture(picture.bytes(), why)) why = "not a picture: " + why;
    if (why.empty()) why = eng::DataFolders::writeWhole(file, picture.bytes());
    if (!why.empty()) {
        // The old file stays; the next start tries again.
        log().info("Promotion picture " + std::to_string(slot) + " not cached: " + why);
        return false;
    }
    // Arrived after the page was shown: its slot shows it now.
    if (auto it = shownSlots_.find(slot); it != shownSlots_.end())
        if (eng::ScreenImage* image = it->second.get()) showCached(*image, slot);
    return true;
}

void DownloadData::showCached(eng::ScreenImage& image, int slot) {
    auto bytes = eng::DataFolders::readWhole(cachePath(ImageFileName(slot)), kMaxPictureBytes);
    image.sprite = eng::wholeSprite(promotionPicture(bytes ? *bytes : std::string()),
                                    "promotion " + std::to_string(slot));
}

eng::Routine DownloadData::PlaceImages(std::vector<std::string> split) {
    // Until the cache is filled, or the page has waited long enough: pictures still on their way are
    // shown when they arrive.
    while (!pTmp && !pastDeadline())
        co_await eng::wait::physicsStep();
    for (const CatalogueEntry& link : catalogueLinks(split, int(Mini.size()))) {
        eng::ScreenImage* image = link.slot < 0 ? MainBanner.get() : Mini[size_t(link.slot)].get();
        if (!image) {
            log().error("No promotion image for slot " + std::to_string(link.slot) + " on " +
                        object().name());
            continue;
        }
        showCached(*image, link.slot);
        if (!shownSlots_.count(link.slot)) ++placed;
        shownSlots_[link.slot] = image;
        if (AdsLink* adsLink = image->object().getComponent<AdsLink>())
            adsLink->url(eng::unescapeUrl(link.value));
        else
            log().error("No AdsLink on " + image->object().name());
        image->object().setActive(true);
    }
    pageShown_ = true;
    if (eng::ScreenImage* page = MainAds.get()) page->object().setActive(true);
    if (eng::SceneObject* loading = Loading.get()) loading->setActive(true);
    if (SearchAdInfos* button = object().getComponent<SearchAdInfos>()) {
        button->receiveReady = true;
        button->WaitForDownLoad();
    }
}
