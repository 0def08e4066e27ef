// The promotion scene as a player meets it: the button fills from the server, taps open the page and
// the gate, and only the right answer opens a link. In process, and through `woolvale run`.

#include "PromoTestKit.h"

#include "engine/ui/ScreenUi.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace promo;

namespace {

// The fixture loads the real "promo" scene instead of building one, and serves it the sample
// content. Tests act through tap() and step(), so a press passes through the screen layout and the
// input queue before it reaches the button, link or gate.
class PromoSceneTest : public PromoTest {
protected:
    // Replaces the seven-app page given by the base class, before SetUp() starts the server.
    PromoSceneTest() { server.setContent(app::sampleContent()); }

    void SetUp() override {
        PromoTest::SetUp();
        // The generated assets lie beside the folder of the program's binary, and the folder must
        // be known before the scene that is loaded next.
        engine.assets().folders.push_back(fs::path(WOOLVALE_BINARY).parent_path() / "generated");
        ASSERT_EQ(engine.loadSceneNow("promo"), "");
        // Short time-outs before the first frame starts the downloads.
        for (auto* b :
             std::initializer_list<eng::Behaviour*>{find("PromoButton").getComponent<SearchAdInfos>(),
                                                    find("PromoButton").getComponent<DownloadData>()}) {
            // The two components share no type that declares these fields, so they are set by
            // name. An empty return means the field was found and set.
            ASSERT_EQ(eng::setField(*b, "connectTimeout", 0.3), "");
            ASSERT_EQ(eng::setField(*b, "timeout", 0.3), "");
        }
    }
    eng::SceneObject& find(const std::string& path) {
        eng::SceneObject* o = engine.scene()->find("Promotion/" + path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    // Presses and releases the middle of an object on the screen.
    void tap(const std::string& path) {
        eng::UiRect r;
        // A rectangle is needed to aim at. If there is none, this assertion ends only tap() and
        // marks the test failed; the calling test goes on.
        ASSERT_TRUE(
            eng::ScreenUi::of(*engine.scene())->screenRectOf(find(path), engine.input().screenSize, r))
            << path << " is not shown";
        eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        engine.input().queuePointer(eng::PointerEvent::Press, at);
        // Press and release go into separate frames, as a real tap would. step() also waits for
        // downloads in flight, so their results do not depend on the speed of the machine.
        step();
        engine.input().queuePointer(eng::PointerEvent::Release, at);
        step();
    }
    bool shown(const std::string& path) { return find(path).activeInHierarchy(); }
    ParentalCheckManager& gate() { return *find("Panel/Gate").getComponent<ParentalCheckManager>(); }
};

} // namespace

TEST_F(PromoSceneTest, APlayerOpensThePageAndOnlyTheRightAnswerLeavesTheGame) {
    auto* ads = find("PromoButton").getComponent<SearchAdInfos>();
    step();
    EXPECT_FALSE(find("PromoButton").getComponent<eng::ScreenButton>()->enabled());
    // The button goes from disabled to enabled only through the downloads. Their number of frames
    // is not fixed here, so the test steps until it happens, for at most 600 frames.
    ASSERT_TRUE(stepUntil([&] { return find("PromoButton").getComponent<eng::ScreenButton>()->enabled(); }));
    EXPECT_TRUE(ads->isReady && ads->receiveReady);
    EXPECT_TRUE(eng::sameVector(find("PromoButton").localScale(), {1, 0.5f, 1})) << "the advert is 512 x 256";

    tap("PromoButton");
    ASSERT_TRUE(shown("Panel/Page"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(shown("Panel/Page/Mini" + std::to_string(i)));
    // Seven pictures are placed: the banner and the six small ones checked above.
    EXPECT_EQ(find("PromoButton").getComponent<DownloadData>()->placed, 7);

    // The link is read before the tap, so the gate's target and the opened address can both be
    // compared with what the slot held.
    const std::string link = find("Panel/Page/Mini2").getComponent<AdsLink>()->link();
    EXPECT_EQ(link.rfind("market://details?id=org.example.woolvale.", 0), 0u) << link;
    tap("Panel/Page/Mini2");
    ASSERT_TRUE(shown("Panel/Gate"));
    EXPECT_EQ(gate().urlTarget, link);

    // A wrong answer closes the gate and opens nothing.
    tap("Panel/Gate/Card/Answer" + std::to_string((gate().goodAnswer() + 1) % 3));
    EXPECT_FALSE(shown("Panel/Gate"));
    EXPECT_TRUE(opener().opened().empty());

    tap("Panel/Page/Mini2");
    ASSERT_TRUE(shown("Panel/Gate"));
    // Read after the gate is shown for the second time, since each showing asks a new question and
    // may move the right answer.
    const std::string right = "Panel/Gate/Card/Answer" + std::to_string(gate().goodAnswer());
    const auto& question = find("Panel/Gate/Card/Question").getComponent<eng::TextLabel>()->text;
    EXPECT_FALSE(question.empty());
    tap(right);
    // A single entry: the earlier visit with the wrong answer added nothing to the list.
    EXPECT_EQ(opener().opened(), std::vector<std::string>{link});
    EXPECT_TRUE(shown("Panel/Gate"));

    // The gate's and the page's close buttons.
    tap("Panel/Gate/Card/Close");
    EXPECT_FALSE(shown("Panel/Gate"));
    // The gate's button hides the gate alone, while the page's button hides the whole panel. This
    // order therefore lets both be pressed while they are still shown.
    tap("Panel/Page/Close");
    EXPECT_FALSE(shown("Panel"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(PromoSceneTest, WhileThePageLoadsTheButtonStaysHiddenAndTapsGoThrough) {
    // Nothing is shown before the page is placed: a tap where the button will be opens nothing.
    server.setFault(kPagePath, {app::PromoServer::Fault::Kind::Stall, 200, {}});
    step(30);
    // The point lies in the button's corner of the screen. False means that no UI claims it, so a
    // press there is left to whatever lies behind.
    EXPECT_FALSE(eng::ScreenUi::of(*engine.scene())->isOverUi({1200, 680}));
    EXPECT_FALSE(find("PromoButton").getComponent<eng::ScreenButton>()->enabled());
    // The object still has a rectangle while its ScreenButton is disabled, so tap() can aim at it.
    // The press must then have no effect.
    tap("PromoButton");
    EXPECT_FALSE(shown("Panel"));
    server.clearFaults();
}

TEST(PromoSceneRun, TheHeadlessRunFillsThePageAndRecordsTheOpenedLink) {
    // Two runs with the same seed take the same frames: the first finds the right answer's button,
    // the second presses it.
    auto dir = test::tempDir("promo-run");
    const std::string root = test::sourceRoot().string();
    // Writes the input script, runs the program as a separate process and returns the objects from
    // its dump. The dump is taken at 3 seconds, after the last scripted release at 2.65. Both runs
    // share one data folder, so the second starts with what the first saved there.
    auto run = [&](const std::string& name, const std::string& input) {
        std::string script = (dir / (name + ".json")).string();
        EXPECT_EQ(eng::DataFolders::writeWhole(script, input), "");
        std::string out;
        int status = test::runWoolvale(
            "run --root '" + root + "' --scene promo --promo-server --seed 5 --data-dir '" +
                (dir / "saved").string() + "' --seconds 3 --input '" + script + "' --dump-at 3 --dump '" +
                (dir / (name + ".dump")).string() + "' --log '" + (dir / (name + ".log")).string() + "'",
            &out);
        EXPECT_EQ(status, 0) << out;
        return nlohmann::json::parse(test::readFile(dir / (name + ".dump")))["dumps"][0]["objects"];
    };
    // Searches by object path and then by component type. If either is absent it returns a null
    // value, which makes the comparisons below fail.
    auto field = [](const nlohmann::json& objects, const std::string& path, const std::string& type,
                    const std::string& name) {
        for (auto& o : objects)
            if (o["path"] == path)
                for (auto& b : o["behaviours"])
                    if (b["type"] == type) return b["fields"][name];
        return nlohmann::json();
    };
    // The button's picture (top right), then the third small picture.
    const std::string toGate = R"([{"t": 2.0, "event": "press", "screen": [1116, 626]},
        {"t": 2.05, "event": "release", "screen": [1116, 626]},
        {"t": 2.3, "event": "press", "screen": [555, 149]},
        {"t": 2.35, "event": "release", "screen": [555, 149]})";
    // The shared script is left without its closing bracket, so this run can close it and the
    // second can append its answer first.
    auto first = run("first", toGate + "]");
    EXPECT_EQ(field(first, "Promotion/PromoButton", "SearchAdInfos", "isReady"), true);
    EXPECT_EQ(field(first, "Promotion/PromoButton", "DownloadData", "placed"), 7);
    const auto target = field(first, "Promotion/Panel/Gate", "ParentalCheckManager", "urlTarget");
    // A target that is not empty shows that both taps landed: the first opened the page and the
    // second handed a picture's link to the gate.
    ASSERT_TRUE(target.is_string() && !target.get<std::string>().empty()) << first.dump();
    const int right = field(first, "Promotion/Panel/Gate", "ParentalCheckManager", "idGoodAnswers");
    ASSERT_TRUE(right >= 0 && right < 3);

    // The answers sit 220 reference pixels apart below the question.
    const std::string x = std::to_string(420 + 220 * right);
    auto second =
        run("second", toGate + R"(, {"t": 2.6, "event": "press", "screen": [)" + x +
                          R"(, 240]}, {"t": 2.65, "event": "release", "screen": [)" + x + R"(, 240]}])");
    EXPECT_EQ(field(second, "Promotion/Panel/Gate", "ParentalCheckManager", "urlTarget"), target);
    const std::string log = test::readFile(dir / "second.log");
    // The run logs the address as recorded. The first run, which stops at the gate, must have no
    // such line, so the opening is due to the answer alone.
    EXPECT_NE(log.find("info Open URL (recorded) " + target.get<std::string>()), std::string::npos) << log;
    EXPECT_EQ(test::readFile(dir / "first.log").find("Open URL"), std::string::npos);
    fs::remove_all(dir);
}
