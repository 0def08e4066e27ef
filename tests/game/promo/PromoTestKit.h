#pragma once
// A promotion button and page built in code, a promotion server of the test's own on a free loopback
// port, and a persistent data folder of the test's own.

#include "app/PromoServer.h"
#include "app/PromoServerSamples.h"
#include "engine/net/Downloads.h"
#include "engine/net/PromotionHost.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/TextLabel.h"
#include "game/promo/AdsLink.h"
#include "game/promo/DownloadData.h"
#include "game/promo/ParentalCheckManager.h"
#include "game/promo/SearchAdInfos.h"
#include "support/TestEngine.h"

#include <functional>

namespace promo {

namespace fs = std::filesystem;

inline const std::string kAdvertPath = "/wembleapps/php/studioWemble_ad.php";
inline const std::string kPagePath = "/pagePubPHP/pubGOOGLE.php";

// A PNG of w × h pixels of one colour.
inline std::string png(int w, int h, uint32_t rgba = 0x66aa33ff) {
    return app::encodePng(std::vector<uint32_t>(size_t(w) * size_t(h), rgba), w, h);
}

// A page of `apps` apps whose pictures p0.png, p1.png … the server serves, with store links, and an
// advert for every store.
inline app::PromoServerContent pageOf(int apps, const std::string& linkPrefix = "market://details?id=app") {
    app::PromoServerContent c;
    auto& page = c.pages["pubGOOGLE"];
    for (int i = 0; i < apps; ++i) {
        std::string name = "p" + std::to_string(i) + ".png";
        c.pictures[name] = png(8 + i, 8, 0x102030ff + uint32_t(i) * 0x10000);
        page.push_back({name, linkPrefix + std::to_string(i)});
    }
    c.pictures["advert.png"] = png(400, 200);
    c.adverts["*"] = {"advert.png", "market://details?id=advertised"};
    return c;
}

// The objects of one promotion button and its page.
struct PromoScene {
    eng::SceneObject* button = nullptr; // SearchAdInfos, DownloadData, ScreenImage, ScreenButton
    SearchAdInfos* ads = nullptr;
    DownloadData* data = nullptr;
    eng::SceneObject* panel = nullptr;
    eng::ScreenImage* page = nullptr;
    eng::ScreenImage* banner = nullptr;
    std::vector<eng::ScreenImage*> minis;
    ParentalCheckManager* gate = nullptr;
    std::vector<eng::TextLabel*> answers;
    eng::TextLabel* question = nullptr;
};

class PromoTest : public test::EngineTest {
protected:
    PromoTest() : server(pageOf(7)) {}

    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        data = test::tempDir("promo-" + name);
        eng::DataFolders::of(engine).setPersistent(data / "saved");
        ASSERT_EQ(server.start(), "");
        eng::PromotionHost::of(engine).setEmbedded(server.baseUrl());
    }
    void TearDown() override {
        server.stop();
        fs::remove_all(data);
    }

    // One frame, then waits for the downloads in flight, so every run takes the same frames.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.frame(1.0f / 60);
            eng::Downloads::of(engine).settle(10);
        }
    }
    // Steps until `done` holds; false after `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // A fresh scene with a promotion button and a page of `minis` small pictures; the page objects
    // are under the panel, which starts hidden, and the gate has three answers.
    PromoScene build(int minis = 6, bool withPage = true) {
        eng::Scene& scene = engine.newScene("promo");
        PromoScene s;
        eng::SceneObject* canvas = scene.createObject("Canvas");
        canvas->addComponent<eng::ScreenCanvas>();
        s.panel = scene.createObject("Panel", canvas);
        s.panel->setActive(false);
        eng::SceneObject* page = scene.createObject("Page", s.panel);
        page->setActive(false);
        s.page = page->addComponent<eng::ScreenImage>();

        eng::SceneObject* gate = scene.createObject("Gate", s.panel);
        gate->setActive(false);
        s.gate = gate->addComponent<ParentalCheckManager>();
        s.question = scene.createObject("Question", gate)->addComponent<eng::TextLabel>();
        s.gate->question = s.question;
        for (int i = 0; i < 3; ++i) {
            s.answers.push_back(
                scene.createObject("Answer" + std::to_string(i), gate)->addComponent<eng::TextLabel>());
            s.gate->answer.emplace_back(s.answers.back());
        }

        auto slot = [&](const std::string& name) {
            eng::SceneObject* o = scene.createObject(name, page);
            auto* image = o->addComponent<eng::ScreenImage>();
            o->addComponent<AdsLink>()->parentalControl = s.gate;
            return image;
        };
        s.banner = slot("Banner");
        for (int i = 0; i < minis; ++i)
            s.minis.push_back(slot("Mini" + std::to_string(i)));

        s.button = scene.createObject("PromoButton", canvas);
        s.button->addComponent<eng::ScreenImage>();
        s.button->addComponent<eng::ScreenButton>();
        s.ads = s.button->addComponent<SearchAdInfos>();
        s.ads->toActive = s.panel;
        s.ads->connectTimeout = 0.3f;
        s.ads->timeout = 0.3f;
        if (withPage) {
            s.data = s.button->addComponent<DownloadData>();
            s.data->MainAds = s.page;
            s.data->MainBanner = s.banner;
            for (auto* m : s.minis)
                s.data->Mini.emplace_back(m);
            s.data->connectTimeout = 0.3f;
            s.data->timeout = 0.3f;
        }
        return s;
    }

    // Steps until the page is placed (or the button ready without a page).
    bool startAndPlace(PromoScene& s) {
        return stepUntil(
            [&] { return s.data ? s.data->placed >= 0 && s.ads->receiveReady : s.ads->isReady; });
    }

    fs::path cacheFile(const std::string& name) const { return data / "saved" / "MoreAps" / name; }
    std::string cached(int slot) const {
        return test::readFile(cacheFile("img" + std::to_string(slot) + ".png"));
    }
    // The picture paths asked of the server since the last clearRequests(), in order.
    std::vector<std::string> pictureRequests() const {
        std::vector<std::string> out;
        for (auto& r : server.requests())
            if (r.rfind("/pictures/", 0) == 0) out.push_back(r.substr(10));
        return out;
    }
    // Whether an information line starting with `prefix` was logged.
    bool loggedStart(const std::string& prefix) {
        for (auto& l : engine.log().captured())
            if (l.level == eng::LogLevel::Info && l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    eng::UrlOpener& opener() { return eng::UrlOpener::of(engine); }

    app::PromoServer server;
    fs::path data;
};

} // namespace promo
