// Seeded random inputs for the promotion server's formats and its folder reader: no crash, and the
// catalogue always reads back, by the game's rules, as exactly what was put in.

#include "app/PromoServerContent.h"
#include "engine/core/Random.h"
#include "engine/platform/DataFolders.h"

#include "PromoReading.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Text made of pieces that matter to these formats, and now and then any byte.
std::string randomText(eng::Random& r, int maxPieces) {
    // Some pieces are halves, such as "I" and "mg", so that a marker like "Img" can also form
    // where two pieces meet; "%2" and "%zz" are broken escapes.
    static const char* pieces[] = {"&", "%",  "%2",       "%26",        "%zz",        "Img", "Link",
                                   "I", "L",  "mg",       "ink",        "=",          "\n",  "\r",
                                   "/", "..", ":",        "http://",    "market://",  "a",   "Z",
                                   "0", " ",  "\xc3\xa9", "app00_Img=", "app01_Link="};
    std::string s;
    int n = r.range(0, maxPieces + 1);
    for (int i = 0; i < n; ++i) {
        // About one piece in five is a single raw byte, which may be zero, so the text has to be
        // handled by its length and not as a C string.
        if (r.range(0, 5) == 0)
            s += char(r.range(0, 256));
        else
            s += pieces[r.range(0, int(std::size(pieces)))];
    }
    return s;
}

TEST(PromoFormatFuzz, ACatalogueAlwaysReadsBackAsItsApps) {
    // The seed is fixed, so a failing round comes up again with the same input on the next run.
    eng::Random r(20240611);
    for (int round = 0; round < 2000; ++round) {
        app::PromoServerContent c;
        auto& page = c.pages["pubGOOGLE"];
        // The upper bound is left out, so a page has 0 to 15 apps; its key is made just above, so
        // even an empty page must give a reply to dereference.
        int apps = r.range(0, 16);
        for (int i = 0; i < apps; ++i)
            page.push_back({randomText(r, 6), randomText(r, 6)});
        const std::string base = "http://127.0.0.1:1";
        test::Catalogue read = test::readCatalogue(*c.pageReply("pubGOOGLE", base));
        std::vector<std::string> images, links;
        for (auto& a : page) {
            images.push_back(app::PromoServerContent::pictureUrl(a.picture, base));
            // An empty link is not expected back: "app01_Link=" has 11 characters and the reader
            // takes link entries from 12 on. An image entry counts even when its value is empty.
            if (!a.link.empty()) links.push_back(a.link);
        }
        ASSERT_EQ(read.images, images) << "round " << round;
        ASSERT_EQ(read.links, links) << "round " << round;
    }
}

TEST(PromoFormatFuzz, TheFolderReaderTakesAnyBytesWithoutHarm) {
    const fs::path root = fs::temp_directory_path() / ("woolvale-promo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root / "pictures");
    ASSERT_EQ(eng::DataFolders::writeWhole(root / "pictures" / "a.png", "png"), "");
    const std::string valid =
        R"({"adverts": {"android": {"picture": "a.png", "link": "market://details?id=x"}},
        "pages": {"pubGOOGLE": [{"picture": "a.png", "link": "https://example.org/a"}, {"picture": ""}]}})";
    eng::Random r(7);
    int accepted = 0;
    for (int round = 0; round < 1000; ++round) {
        std::string text = valid;
        for (int edits = r.range(1, 6); edits > 0; --edits) {
            // The text is never empty here, so the position lies inside it and erase() cannot
            // throw for a start beyond the end.
            size_t at = size_t(r.range(0, int(text.size())));
            switch (r.range(0, 3)) {
            case 0:
                text.insert(at, randomText(r, 2));
                break;
            case 1:
                text.erase(at, size_t(r.range(1, 4)));
                break;
            default:
                text[std::min(at, text.size() - 1)] = char(r.range(0, 256));
                break;
            }
            // Keeps the next edit's range from being empty and size() - 1 above from wrapping
            // round.
            if (text.empty()) text.push_back('{');
        }
        ASSERT_EQ(eng::DataFolders::writeWhole(root / "promotion.json", text), "");
        app::PromoServerContent c;
        // A marker page: a load that succeeds must replace the pages and drop it, while a refused
        // one must leave it in place.
        c.pages["kept"] = {};
        std::string error = c.loadFolder(root);
        if (error.empty()) {
            ++accepted;
            ASSERT_EQ(c.validate(), "") << text;
            ASSERT_FALSE(c.pages.count("kept"));
        } else {
            ASSERT_TRUE(c.pages.count("kept")) << "a refused folder changed the content";
        }
    }
    EXPECT_GT(accepted, 0); // the edits do not all break the file, so both paths were taken
    fs::remove_all(root);
}

} // namespace
