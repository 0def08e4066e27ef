// The promotion button: the single-advert request and reply, the picture and its scale, when the
// button shows, the panel it toggles, and what failures leave behind.

#include "PromoTestKit.h"

#include "game/promo/DevelopmentBuild.h"
#include "game/promo/PromoPictures.h"

#include <gtest/gtest.h>

using namespace promo;

namespace {

// Each test builds its own scene with build(6, false), sets the fields of the advert component
// before the first step, then steps the engine and reads the button, the panel or the server's
// request list. The server and engine come from the base fixture and are shared by the cases of
// one test, so requests and faults have to be cleared or replaced between cases.
class SearchAdInfosTest : public PromoTest {
protected:
    // Both components must be enabled, so a button with only its image or only its touch part
    // switched on counts as hidden.
    bool shown(const PromoScene& s) {
        return s.button->getComponent<eng::ScreenImage>()->enabled() &&
               s.button->getComponent<eng::ScreenButton>()->enabled();
    }
    // Serves `reply` as the single advert.
    void advertReply(const std::string& reply, int status = 200) {
        // The reply goes in as a fault of kind Reply on the advert path, which sets status and
        // body together. Loops call this again without clearing, relying on the new reply to
        // replace the earlier one.
        server.setFault(kAdvertPath, {app::PromoServer::Fault::Kind::Reply, status, reply});
    }
    std::string picture(const std::string& name) { return server.baseUrl() + "/pictures/" + name; }
};

} // namespace

// Stores 1 and 2 are both in use in the third case and "market2" is expected, so the lowest index
// wins and also beats the Amazon flag. With no store in use the flag picks between "android" and
// "amazon".
TEST_F(SearchAdInfosTest, TheRequestNamesTheFirstStoreInUseOrTheDefaultStore) {
    struct Case {
        bool amazon;
        std::vector<bool> use;
        std::string platform;
    } cases[] = {{false, {false, false, false}, "android"},
                 {true, {false, false, false}, "amazon"},
                 {true, {false, true, true}, "market2"},
                 {false, {true, false, false}, "market"}};
    for (auto& c : cases) {
        // Without this, requests()[0] below would still be the first case's request.
        server.clearRequests();
        PromoScene s = build(6, false);
        // The flag and the stores are set between build and the first step, because the request
        // built from them goes out within the next three steps.
        s.ads->isAmazon = c.amazon;
        for (size_t i = 0; i < c.use.size(); ++i)
            s.ads->stores[i].use = c.use[i];
        step(3);
        ASSERT_FALSE(server.requests().empty());
        EXPECT_EQ(server.requests()[0], kAdvertPath + "?platform=" + c.platform);
        // IsAmazon is static and outlives a scene. The last case expects false after two true
        // ones, so a value left over from the earlier scene would fail here.
        EXPECT_EQ(SearchAdInfos::IsAmazon, c.amazon);
    }
}

// Empty lines do not count: the second case has three line breaks in a row and still holds two
// lines. One line, three lines or an empty body are refused as a whole.
TEST_F(SearchAdInfosTest, AReplyOfExactlyTwoLinesShowsItsPictureAndKeepsItsLink) {
    struct Case {
        std::string reply;
        bool shows;
    } cases[] = {
        {picture("advert.png") + "\nmarket://details?id=a\n", true},
        {picture("advert.png") + "\n\n\nmarket://details?id=a", true},
        {picture("advert.png") + "\nmarket://details?id=a\nextra\n", false},
        {picture("advert.png") + "\n", false},
        {"", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.reply);
        advertReply(c.reply);
        PromoScene s = build(6, false);
        // The page is marked ready at once and 120 frames cover two seconds, past the one-second
        // minimum, so only the reply decides whether the button shows.
        s.ads->SetReady();
        step(120);
        EXPECT_EQ(shown(s), c.shows);
        EXPECT_EQ(s.ads->isReady, c.shows);
        // A refused reply leaves the link empty too, even in the third case, where the second line
        // was a usable link.
        EXPECT_EQ(s.ads->Link(), c.shows ? "market://details?id=a" : "");
    }
}

// The shorter side's start scale is multiplied by shorter / longer. For 400 x 100 starting at (2,
// 3, 4), x stays 2, y becomes 3 * 100 / 400 = 0.75, and z is left alone.
TEST_F(SearchAdInfosTest, TheScaleFitsThePictureKeepingTheLongerSideAtItsStartScale) {
    struct Case {
        int w, h;
        eng::Vec3 start, fitted;
    } cases[] = {{400, 200, {1, 1, 1}, {1, 0.5f, 1}},
                 {200, 400, {1, 1, 1}, {0.5f, 1, 1}},
                 {300, 300, {1, 1, 1}, {1, 1, 1}},
                 {400, 100, {2, 3, 4}, {2, 0.75f, 4}}};
    for (auto& c : cases) {
        auto content = pageOf(1);
        content.pictures["advert.png"] = png(c.w, c.h);
        server.setContent(content);
        PromoScene s = build(6, false);
        // The start scale must be in place before the first step, since the fitted scale is worked
        // out from it once the picture is in.
        s.button->setLocalScale(c.start);
        ASSERT_TRUE(stepUntil([&] { return s.ads->isReady; }));
        EXPECT_TRUE(eng::sameVector(s.button->localScale(), c.fitted))
            << c.w << " x " << c.h << " gave " << testing::PrintToString(s.button->localScale());
        EXPECT_EQ(s.ads->tex->width, c.w);
        EXPECT_TRUE(s.ads->isActive);
        ASSERT_TRUE(s.ads->pSprite);
        EXPECT_EQ(s.ads->pSprite->rect.w, c.w);
        EXPECT_EQ(s.button->getComponent<eng::ScreenImage>()->sprite, s.ads->pSprite);
    }
}

TEST_F(SearchAdInfosTest, TheButtonShowsNoEarlierThanOneSecondAfterTheLevelLoaded) {
    // The picture arrives after `delay` seconds: the button shows at 1 s, or at the next frame after 1 s.
    for (double delay : {0.3, 1.5}) {
        SCOPED_TRACE(delay);
        PromoScene s = build(6, false);
        s.ads->SetReady();
        // Switching the button off holds the picture back until it is switched on again after the
        // delay; this is how the test picks the arrival time.
        s.button->setActive(false);
        eng::Engine& e = engine;
        // The small tolerance keeps rounding in the summed frame times from costing one more
        // frame.
        while (e.time().sinceSceneLoad() + 1e-9 < delay)
            step();
        s.button->setActive(true);
        ASSERT_TRUE(stepUntil([&] { return s.ads->pSprite != nullptr; }));
        const double pictureAt = e.time().sinceSceneLoad();
        ASSERT_TRUE(stepUntil([&] { return shown(s); }));
        const double shownAt = e.time().sinceSceneLoad();
        // The early picture must be in before 0.9 s, or the one-second minimum would not be what
        // holds the button back. The two checks after it together allow only the first frame at or
        // after 1 s.
        if (delay < 1) {
            EXPECT_LT(pictureAt, 0.9);
            EXPECT_NEAR(shownAt, 1.0, 1.0 / 60 + 1e-6);
            EXPECT_GE(shownAt + 1e-9, 1.0);
        } else {
            // The minimum has already passed here, so the button follows the picture by one frame
            // of 1/60 s.
            EXPECT_NEAR(shownAt, pictureAt + 1.0 / 60, 1e-6);
        }
    }
}

TEST_F(SearchAdInfosTest, TheButtonWaitsForThePageAndThePageForNothingElse) {
    PromoScene s = build(6, false);
    ASSERT_TRUE(stepUntil([&] { return s.ads->isReady; }));
    step(30);
    EXPECT_FALSE(shown(s)); // the picture alone is not enough
    s.ads->SetReady();
    // No step lies between SetReady and this check: with the picture in place, the call itself
    // shows the button.
    EXPECT_TRUE(shown(s));
}

TEST_F(SearchAdInfosTest, ATapShowsThePanelAndTheNextHidesIt) {
    PromoScene s = build(6, false);
    ASSERT_TRUE(s.button->getComponent<eng::ScreenButton>());
    s.ads->OnTouch();
    EXPECT_TRUE(s.panel->activeInHierarchy());
    s.ads->OnTouch();
    EXPECT_FALSE(s.panel->activeSelf());
    // The on-screen button reaches it by name.
    EXPECT_EQ(eng::callOperation(*s.ads, "OnTouch"), "");
    EXPECT_TRUE(s.panel->activeInHierarchy());
}

TEST_F(SearchAdInfosTest, FailuresLeaveTheButtonHiddenAndNonPicturesShowThePlaceholder) {
    using Kind = app::PromoServer::Fault::Kind;
    struct Case {
        const char* what;
        std::string path;
        app::PromoServer::Fault fault;
        bool shows;
    } cases[] = {
        {"an error page with two lines",
         kAdvertPath,
         {Kind::Reply, 500, picture("advert.png") + "\nhttps://x.example\n"},
         false},
        {"a stalled reply", kAdvertPath, {Kind::Stall, 200, {}}, false},
        {"a truncated reply",
         kAdvertPath,
         {Kind::Truncate, 200, picture("advert.png") + "\nmarket://a\n"},
         false},
        {"a missing picture", "/pictures/advert.png", {Kind::Reply, 404, "not found"}, false},
        {"a stalled picture", "/pictures/advert.png", {Kind::Stall, 200, {}}, false},
        {"a truncated picture", "/pictures/advert.png", {Kind::Truncate, 200, png(400, 200)}, false},
        {"a page instead of a picture",
         "/pictures/advert.png",
         {Kind::Reply, 200, "<html>hello</html>"},
         true},
        {"a local file named by the server",
         kAdvertPath,
         {Kind::Reply, 200, "file:///etc/hostname\nmarket://a\n"},
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases put faults on two different paths. An advert fault left in place would hide
        // the button in the picture cases for the wrong reason.
        server.clearFaults();
        server.setFault(c.path, c.fault);
        PromoScene s = build(6, false);
        s.ads->SetReady();
        step(120);
        EXPECT_EQ(shown(s), c.shows);
        if (c.shows) {
            EXPECT_EQ(s.ads->tex->width, kPromotionPlaceholderSide);
            // The placeholder counts as a square picture, so fitting it leaves the scale at one,
            // as in the 300 x 300 case above.
            EXPECT_TRUE(eng::sameVector(s.button->localScale(), eng::Vec3(1)));
        }
    }
    server.clearFaults();
}

TEST_F(SearchAdInfosTest, WithoutAServerTheButtonStaysHidden) {
    // The server stops before the scene is built, so the very first request already finds nobody
    // listening.
    server.stop();
    PromoScene s = build(6, false);
    s.ads->SetReady();
    step(120);
    EXPECT_FALSE(shown(s));
    // An unreachable server must not be logged as an error. The front() in the message is
    // evaluated only when the check fails, that is, when the list has an entry.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(SearchAdInfosTest, TheLocalReplyFileIsReadOnlyInDevelopmentBuildsWhenAskedFor) {
    // An application folder of the test's own with a reply naming a picture beside it.
    fs::path app = data / "app";
    // writeWhole returns an error text that is empty on success, hence the comparisons with "".
    ASSERT_EQ(eng::DataFolders::writeWhole(app / "reply.txt", "ad.png\nmarket://details?id=local\n"), "");
    ASSERT_EQ(eng::DataFolders::writeWhole(app / "ad.png", png(30, 60)), "");
    ASSERT_EQ(eng::DataFolders::writeWhole(app / "escape.txt", "../outside.png\nmarket://x\n"), "");
    // This picture exists and is valid, so the refusal at the end of the test cannot be put down
    // to a missing or broken file.
    ASSERT_EQ(eng::DataFolders::writeWhole(data / "outside.png", png(30, 60)), "");
    auto folders = std::make_shared<eng::DataFolders>(app);
    folders->setPersistent(data / "saved");
    // The service has to be replaced before a scene is built and stepped, because the reply name
    // is looked up in its application folder.
    engine.setService(folders);

    // The first case meets all three conditions; the others drop one each: the development build,
    // the debug flag, the file name.
    struct Case {
        bool development, debug;
        std::string page;
        bool local;
    } cases[] = {{true, true, "reply.txt", true},
                 {false, true, "reply.txt", false},
                 {true, false, "reply.txt", false},
                 {true, true, "", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.development << c.debug << c.page);
        DevelopmentBuild::set(engine, c.development);
        server.clearRequests();
        PromoScene s = build(6, false);
        s.ads->debug = c.debug;
        s.ads->debugPage = c.page;
        EXPECT_EQ(s.ads->IsDebug(), c.local);
        ASSERT_TRUE(stepUntil([&] { return s.ads->isReady; }));
        // The local reply replaces the network entirely: not one request may reach the server.
        EXPECT_EQ(server.requests().empty(), c.local);
        EXPECT_EQ(s.ads->Link(), c.local ? "market://details?id=local" : "market://details?id=advertised");
        // The local picture is 30 wide and the served one 400, so the width tells which was
        // loaded.
        EXPECT_EQ(s.ads->tex->width, c.local ? 30 : 400);
        if (c.local) {
            // The bare name "ad.png" has become a file address by now; searching backwards from
            // position 0 makes this a test of the prefix.
            EXPECT_EQ(s.ads->adLinkImage.rfind("file:///", 0), 0u) << s.ads->adLinkImage;
        }
    }

    // A local reply may not name a picture outside its folder.
    DevelopmentBuild::set(engine, true);
    PromoScene s = build(6, false);
    s.ads->debug = true;
    s.ads->debugPage = "escape.txt";
    step(60);
    EXPECT_FALSE(s.ads->pSprite);
    EXPECT_FALSE(s.ads->isReady);
}
