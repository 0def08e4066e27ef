// `woolvale run` against a promotion server that never answers: the frames go on.

#include "app/PromoServer.h"
#include "app/PromoServerSamples.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace fs = std::filesystem;

TEST(StalledDownloadRun, AServerThatNeverAnswersDoesNotHoldUpTheFrames) {
    // Every frame once waited for the downloads in flight until their own time-outs (20 s here), so a
    // stalled server froze a headless run; the page still shows by its deadline.
    app::PromoServer server(app::sampleContent());
    ASSERT_EQ(server.start(), "");
    using Kind = app::PromoServer::Fault::Kind;
    server.setFault("/wembleapps/php/studioWemble_ad.php", {Kind::Stall, 200, {}});
    server.setFault("/pagePubPHP/pubGOOGLE.php", {Kind::Stall, 200, {}});

    // The shipped content, with a project that names the stalled server as the promotion host.
    const fs::path root = test::tempDir("stalled-run");
    const fs::path source = test::sourceRoot();
    fs::create_directories(root / "assets");
    fs::create_directory_symlink(source / "levels", root / "levels");
    for (const char* folder : {"animations", "templates"})
        fs::create_directory_symlink(source / "assets" / folder, root / "assets" / folder);
    nlohmann::ordered_json project =
        nlohmann::ordered_json::parse(test::readFile(source / "assets" / "project.json"));
    project["promotion"]["host"] = server.baseUrl();
    std::ofstream(root / "assets" / "project.json") << project.dump(2);

    std::string out;
    int status = test::runWoolvale("run --root '" + root.string() +
                                       "' --scene promo --seconds 5 --data-dir '" + (root / "data").string() +
                                       "' --dump-at 5 --dump '" + (root / "dump.json").string() + "'",
                                   &out);
    server.stop();
    ASSERT_EQ(status, 0) << out;
    auto dump = nlohmann::json::parse(test::readFile(root / "dump.json"));
    bool pageShown = false;
    for (auto& o : dump["dumps"][0]["objects"])
        if (o["path"] == "Promotion/Panel/Page") pageShown = o["activeSelf"].get<bool>();
    EXPECT_TRUE(pageShown) << "the page shows by its deadline, empty";
    // The server stalls for 200 s and each download may take 20: a run whose frames went on is still
    // waiting for the catalogue after 5 s of game time. Frames held until the downloads timed out (in
    // wall-clock time, within the first frames) would have given the game a failed catalogue by then.
    int pages = 0;
    for (auto& o : dump["dumps"][0]["objects"])
        for (auto& b : o["behaviours"])
            if (b["type"] == "DownloadData") {
                ++pages;
                EXPECT_FALSE(b["fields"]["pTmp"].get<bool>())
                    << o["path"] << ": the catalogue failed in 5 s of game time: the frames waited out the "
                    << "stalled downloads' time-outs";
            }
    EXPECT_GT(pages, 0) << "the promotion page has no DownloadData";
    fs::remove_all(root);
}
