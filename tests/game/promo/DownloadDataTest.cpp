// The promotion page and its picture cache: what is downloaded when, what is placed where, and what
// failures leave behind.

#include "PromoTestKit.h"

#include "engine/platform/Md5.h"
#include "game/promo/PromoPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace promo;
using Kind = app::PromoServer::Fault::Kind;

namespace {

class DownloadDataTest : public PromoTest {
protected:
    // One start of the page: a fresh scene stepped until the page is placed.
    PromoScene start(int minis = 6) {
        server.clearRequests();
        PromoScene s = build(minis);
        EXPECT_TRUE(stepUntil([&] { return s.ads->receiveReady; }));
        return s;
    }
    // The page pictures asked for (the advert's picture aside).
    // Sorted: a few are fetched at once, so they reach the server in any order.
    std::vector<std::string> fetched() {
        std::vector<std::string> out;
        for (auto& p : pictureRequests())
            if (p != "advert.png") out.push_back(p);
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> names(int first, int last) {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i)
            out.push_back("p" + std::to_string(i) + ".png");
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string catalogueText(const app::PromoServerContent& c) {
        return *c.pageReply("pubGOOGLE", server.baseUrl());
    }
    std::string fingerprint() { return test::readFile(cacheFile("previousUpdate.txt")); }
    bool hasFingerprint() { return fs::exists(cacheFile("previousUpdate.txt")); }
    // The same page with new links and new pictures: a changed catalogue.
    static app::PromoServerContent changed(int apps) {
        auto c = pageOf(apps, "https://example.org/new/");
        for (int i = 0; i < apps; ++i)
            c.pictures["p" + std::to_string(i) + ".png"] = png(20 + i, 12, 0xcc4411ff);
        return c;
    }
    // Every cache file by name.
    std::map<std::string, std::string> cacheFiles() {
        std::map<std::string, std::string> out;
        for (auto& f : fs::directory_iterator(data / "saved" / "MoreAps"))
            out[f.path().filename().string()] = test::readFile(f.path());
        return out;
    }
    static int shownWidth(const eng::ScreenImage* image) { return image->sprite ? image->sprite->rect.w : 0; }
    static std::string linkOf(const eng::ScreenImage* image) {
        return image->object().getComponent<AdsLink>()->link();
    }
};

} // namespace

TEST_F(DownloadDataTest, TheFirstStartCachesEveryNamedPictureAndPlacesThemWithTheirLinks) {
    const auto content = pageOf(7);
    PromoScene s = start();
    EXPECT_EQ(fetched(), names(0, 6));
    // The catalogue is asked for twice: once to place, once to fill the cache.
    auto requests = server.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kPagePath), 2);
    for (int slot = -1; slot <= 5; ++slot)
        EXPECT_EQ(cached(slot), content.pictures.at("p" + std::to_string(slot + 1) + ".png")) << slot;
    EXPECT_EQ(fingerprint(), eng::md5HexUpper(catalogueText(content)) + "\n");

    EXPECT_TRUE(s.page->object().activeSelf());
    EXPECT_EQ(s.data->placed, 7);
    EXPECT_EQ(shownWidth(s.banner), 8);
    EXPECT_EQ(linkOf(s.banner), "market://details?id=app0");
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(s.minis[size_t(i)]->object().activeSelf());
        EXPECT_EQ(shownWidth(s.minis[size_t(i)]), 9 + i);
        EXPECT_EQ(linkOf(s.minis[size_t(i)]), "market://details?id=app" + std::to_string(i + 1));
    }
}

TEST_F(DownloadDataTest, LaterStartsFetchOnlyMissingPicturesUntilTheCatalogueChanges) {
    start();
    start();
    EXPECT_TRUE(fetched().empty()) << "the same catalogue with every file present";

    fs::remove(cacheFile("img3.png"));
    start();
    EXPECT_EQ(fetched(), names(4, 4)) << "slot 3 alone";

    // A cached file that holds no picture counts as missing.
    ASSERT_EQ(eng::DataFolders::writeWhole(cacheFile("img0.png"), "<html>"), "");
    start();
    EXPECT_EQ(fetched(), names(1, 1));

    const auto next = changed(7);
    server.setContent(next);
    PromoScene s = start();
    EXPECT_EQ(fetched(), names(0, 6)) << "a changed catalogue refreshes every picture";
    EXPECT_EQ(cached(2), next.pictures.at("p3.png"));
    EXPECT_EQ(fingerprint(), eng::md5HexUpper(catalogueText(next)) + "\n");
    EXPECT_EQ(linkOf(s.minis[0]), "https://example.org/new/1");
}

TEST_F(DownloadDataTest, OnlyTheBannerAndTenSmallPicturesAreCached) {
    server.setContent(pageOf(14));
    PromoScene s = start();
    EXPECT_EQ(fetched(), names(0, 10));
    EXPECT_TRUE(fs::exists(cacheFile("img9.png")));
    EXPECT_FALSE(fs::exists(cacheFile("img10.png")));
    EXPECT_EQ(s.data->placed, 7); // six small pictures on this page
}

TEST_F(DownloadDataTest, LinksBeyondTheSmallPicturesAreIgnored) {
    server.setContent(pageOf(8));
    PromoScene s = start(4);
    EXPECT_EQ(s.data->placed, 5);
    EXPECT_EQ(linkOf(s.banner), "market://details?id=app0");
    EXPECT_EQ(linkOf(s.minis[3]), "market://details?id=app4");
}

TEST_F(DownloadDataTest, EmptyImageAndLinkEntriesAreMatchedBySlotNumberOnly) {
    // App 1 has no picture (a 10-character image entry: its slot is used up) and app 2 no link (an
    // 11-character link entry: skipped without a slot), so links and pictures slip apart by one.
    auto content = pageOf(4);
    content.pages["pubGOOGLE"][1].picture = "";
    content.pages["pubGOOGLE"][2].link = "";
    server.setContent(content);
    PromoScene s = start(3);
    EXPECT_EQ(fetched(), (std::vector<std::string>{"p0.png", "p2.png", "p3.png"}));
    EXPECT_FALSE(fs::exists(cacheFile("img0.png")));
    EXPECT_EQ(cached(1), content.pictures.at("p2.png"));
    EXPECT_TRUE(hasFingerprint());

    EXPECT_EQ(s.data->placed, 3);
    EXPECT_EQ(linkOf(s.minis[0]), "market://details?id=app1");
    EXPECT_EQ(shownWidth(s.minis[0]), kPromotionPlaceholderSide); // nothing cached for slot 0
    EXPECT_EQ(linkOf(s.minis[1]), "market://details?id=app3");
    EXPECT_EQ(shownWidth(s.minis[1]), 10); // slot 1's picture: app 2's
    s.ads->OnTouch();                      // the panel opens: a slot without a link stays hidden
    EXPECT_TRUE(s.minis[1]->object().activeInHierarchy());
    EXPECT_FALSE(s.minis[2]->object().activeInHierarchy());
}

TEST_F(DownloadDataTest, AFailedPictureLeavesItsFileAndTheNextStartTriesAgain) {
    const auto before = pageOf(7);
    start();
    const auto warm = cacheFiles();
    const auto next = changed(7);
    struct Case {
        const char* what;
        app::PromoServer::Fault fault;
    } cases[] = {{"not found", {Kind::Reply, 404, "missing"}},
                 {"a server error", {Kind::Reply, 500, "oops"}},
                 {"a time-out", {Kind::Stall, 200, {}}},
                 {"a truncated body", {Kind::Truncate, 200, png(20, 12)}},
                 {"a body that is no picture", {Kind::Reply, 200, "<html>not a picture</html>"}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the warm cache of the first catalogue, then the changed one with slot 1 failing.
        for (auto& [name, bytes] : warm)
            ASSERT_EQ(eng::DataFolders::writeWhole(cacheFile(name), bytes), "");
        server.setContent(next);
        server.setFault("/pictures/p2.png", c.fault);
        PromoScene s = start();
        EXPECT_EQ(cached(1), before.pictures.at("p2.png")) << "the old picture stays whole";
        EXPECT_EQ(cached(2), next.pictures.at("p3.png"));
        EXPECT_FALSE(hasFingerprint()) << "an incomplete cache matches no catalogue";
        EXPECT_TRUE(s.page->object().activeSelf());
        EXPECT_EQ(s.data->placed, 7);
        server.clearFaults();
    }

    // The first catalogue again: its fingerprint is gone, so the pictures the refresh replaced are
    // fetched again rather than shown with the wrong links.
    server.setContent(before);
    start();
    EXPECT_EQ(fetched(), names(0, 6));
    EXPECT_EQ(cacheFiles(), warm);
}

TEST_F(DownloadDataTest, WithoutACatalogueTheCacheStaysAndThePageStillShows) {
    start();
    const auto warm = cacheFiles();
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        {"an error status",
         [&] {
             server.setFault(kPagePath, {Kind::Reply, 503, "busy"});
         }},
        {"a time-out",
         [&] {
             server.setFault(kPagePath, {Kind::Stall, 200, {}});
         }},
        {"a truncated catalogue",
         [&] {
             server.setFault(kPagePath, {Kind::Truncate, 200, "app00_Img=x&app00_Link=y"});
         }},
        {"no server", [&] { server.stop(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        PromoScene s = start();
        EXPECT_EQ(cacheFiles(), warm);
        EXPECT_TRUE(s.page->object().activeSelf());
        EXPECT_EQ(s.data->placed, 0);
        EXPECT_TRUE(s.ads->receiveReady);
        server.clearFaults();
    }
}

TEST_F(DownloadDataTest, AnEmptyCatalogueIsRememberedAndPlacesNothing) {
    server.setContent(pageOf(0));
    PromoScene s = start();
    EXPECT_EQ(fingerprint(), eng::md5HexUpper("") + "\n");
    EXPECT_EQ(s.data->placed, 0);
    s.ads->OnTouch();
    EXPECT_TRUE(s.page->object().activeInHierarchy());
    EXPECT_FALSE(s.banner->object().activeInHierarchy());
}

TEST_F(DownloadDataTest, PictureAddressesMayOnlyBeWebAddresses) {
    // A catalogue naming a local file: it is refused without being read.
    const std::string secret = (data / "secret.png").string();
    ASSERT_EQ(eng::DataFolders::writeWhole(secret, png(5, 5)), "");
    server.setFault(kPagePath, {Kind::Reply, 200, "app00_Img=file://" + secret + "&app00_Link=market://a"});
    start();
    EXPECT_FALSE(fs::exists(cacheFile("img-1.png")));
    EXPECT_FALSE(hasFingerprint());
    EXPECT_TRUE(loggedStart("Promotion picture -1 not cached: the scheme of"));
}

TEST_F(DownloadDataTest, WithSlowPicturesThePageShowsByItsDeadlineAndFillsInAsTheyArrive) {
    // The page once fetched its pictures one after another, each up to its own time-out, and stayed
    // hidden until the last: minutes with slow picture servers.
    auto content = pageOf(7);
    content.adverts.clear();
    server.setContent(content);
    for (int i = 0; i < 7; ++i)
        server.setFault("/pictures/p" + std::to_string(i) + ".png", {Kind::Delay, 200, {}, 700});
    server.clearRequests();
    PromoScene s = build();
    s.data->connectTimeout = 5;
    s.data->timeout = 10;
    s.data->pageDeadline = 1;
    // Frames do not wait for the downloads here, as on a device.
    auto frame = [&] {
        engine.frame(1.0f / 60);
        eng::Downloads::of(engine).settle(0.002);
    };
    const double start = engine.time().gameTime;
    while (!s.page->object().activeSelf() && engine.time().gameTime < start + 3)
        frame();
    EXPECT_TRUE(s.page->object().activeSelf());
    EXPECT_LE(engine.time().gameTime, start + 1 + 0.1) << "shown by the deadline";
    EXPECT_TRUE(s.ads->receiveReady);
    EXPECT_EQ(s.data->placed, 7) << "every link is placed";
    EXPECT_EQ(linkOf(s.minis[5]), "market://details?id=app6");
    EXPECT_EQ(shownWidth(s.banner), kPromotionPlaceholderSide) << "its picture is still on the way";
    EXPECT_FALSE(hasFingerprint());

    for (int i = 0; i < 3000 && !hasFingerprint(); ++i)
        frame();
    ASSERT_TRUE(hasFingerprint()) << "every picture came and the cache is complete";
    frame();
    EXPECT_EQ(shownWidth(s.banner), 8) << "a late picture is shown in its slot";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shownWidth(s.minis[size_t(i)]), 9 + i) << i;
    EXPECT_EQ(s.data->placed, 7);
    EXPECT_EQ(server.peakConcurrency(), int(DownloadData::kParallelPictures)) << "a few at once";
    EXPECT_EQ(fetched(), names(0, 6));
}

TEST_F(DownloadDataTest, ACatalogueSlowerThanTheDeadlineShowsThePageEmptyThenPlacesItsLinks) {
    server.setFault(kPagePath, {Kind::Delay, 200, {}, 600});
    PromoScene s = build();
    s.data->connectTimeout = 5;
    s.data->timeout = 10;
    s.data->pageDeadline = 0.5f;
    const double start = engine.time().gameTime;
    while (!s.page->object().activeSelf() && engine.time().gameTime < start + 3) {
        engine.frame(1.0f / 60);
        eng::Downloads::of(engine).settle(0.002);
    }
    EXPECT_LE(engine.time().gameTime, start + 0.6);
    EXPECT_EQ(s.data->placed, 0);
    EXPECT_TRUE(stepUntil([&] { return hasFingerprint(); }, 3000));
    step(2);
    EXPECT_EQ(s.data->placed, 7);
    EXPECT_EQ(shownWidth(s.banner), 8);
}

TEST_F(DownloadDataTest, TemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart) {
    const fs::path folder = data / "saved" / "MoreAps";
    fs::create_directories(folder);
    for (const char* name : {".img2.png.Ab12Cd", ".previousUpdate.txt.XY0789", "notes.txt", ".hidden"})
        std::ofstream(folder / name) << "half";
    start();
    EXPECT_FALSE(fs::exists(folder / ".img2.png.Ab12Cd"));
    EXPECT_FALSE(fs::exists(folder / ".previousUpdate.txt.XY0789"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt")) << "files of other names stay";
    EXPECT_TRUE(fs::exists(folder / ".hidden"));
    EXPECT_TRUE(hasFingerprint());
}
