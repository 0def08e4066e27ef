// `woolvale run` on the render demo: scripted taps in world and screen points, the state dump and a
// screenshot of the software-rendered frame.

#include "engine/core/Codec.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using eng::Json;

namespace {

// The scratch directory name joins the process id and the running test's name, so tests in
// parallel processes do not share files. A Runner must therefore be created inside a test body,
// where current_test_info() is not null. The directory is emptied before use, so a file left by an
// earlier run cannot pass for fresh output, and it is deleted with the Runner.
struct Runner {
    fs::path dir;
    Runner() {
        dir = fs::temp_directory_path() / ("woolvale_run_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Runner() { fs::remove_all(dir); }
    // Blocks until the program ends and returns the raw status from std::system, where 0 means
    // success. The text in args reaches the shell unquoted, so paths in it must not contain
    // spaces. A second run overwrites out.txt.
    int operator()(const std::string& args) {
        std::string cmd = std::string(WOOLVALE_BINARY) + " --root " + WOOLVALE_SOURCE_ROOT + " run " + args +
                          " > " + (dir / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    Json json(const std::string& name) {
        std::ifstream in(dir / name);
        return Json::parse(in);
    }
};

// The result points into dump, so dump must outlive it and must not be a temporary. It is null
// when either the object or the behaviour is absent, hence the ASSERT_TRUE before each
// dereference.
const Json* behaviour(const Json& dump, const std::string& path, const std::string& type) {
    for (auto& o : dump["objects"])
        if (o["path"] == path)
            for (auto& b : o["behaviours"])
                if (b["type"] == type) return &b;
    return nullptr;
}

} // namespace

TEST(HeadlessRun, TapsTheGroundAndTheButtonAndWritesTheFrameAsAPicture) {
    Runner run;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(run.dir / "input.json") << R"([
        {"t": 0.1, "event": "press", "world": [2, 0, 3]},
        {"t": 0.15, "event": "release", "world": [2, 0, 3]},
        {"t": 0.3, "event": "press", "screen": [1146, 69]},
        {"t": 0.35, "event": "release", "screen": [1146, 69]}
    ])";
    const std::string shot = (run.dir / "frame.png").string();
    // The dump time of 0.5 lies after the last release at 0.35, so both taps have taken effect by
    // then.
    ASSERT_EQ(run("--scene render_demo --seconds 0.5 --input " + (run.dir / "input.json").string() +
                  " --dump-at 0.5 --dump " + (run.dir / "dump.json").string() + " --screenshot " + shot),
              0)
        << std::ifstream(run.dir / "out.txt").rdbuf();

    Json dump = run.json("dump.json")["dumps"][0];
    const Json* marker = behaviour(dump, "Marker", "PointerMarker");
    ASSERT_TRUE(marker);
    EXPECT_EQ((*marker)["fields"]["presses"], 1) << "the button's press stayed with the UI";
    for (auto& o : dump["objects"])
        if (o["path"] == "Marker") {
            // The marker must stand where the world tap landed, x 2 and z 3; the height is not
            // checked. The loop cannot pass by finding nothing, because the lookup above already
            // proved that an object has this path.
            EXPECT_NEAR(o["position"][0].get<float>(), 2, 0.02f);
            EXPECT_NEAR(o["position"][2].get<float>(), 3, 0.02f);
        }
    const Json* sprite = behaviour(dump, "Marker", "SpriteRenderer");
    ASSERT_TRUE(sprite);
    EXPECT_EQ((*sprite)["fields"]["sprite"], "builtin/disc");
    EXPECT_EQ((*sprite)["fields"]["color"], Json::parse("[1, 0.8, 0.2, 1]"))
        << "the button changed the colour";
    const Json* button = behaviour(dump, "Canvas/Colour Button", "ScreenButton");
    ASSERT_TRUE(button);
    EXPECT_EQ((*button)["fields"]["clicks"], 1);

    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_FreeSurface(png);
}

TEST(HeadlessRun, TakesTheScreenshotAtTheTimeAsked) {
    Runner run;
    const std::string early = (run.dir / "early.png").string(), late = (run.dir / "late.png").string();
    ASSERT_EQ(run("--scene render_demo --seconds 2 --screenshot " + early + " --screenshot-at 0.05"), 0);
    ASSERT_EQ(run("--scene render_demo --seconds 2 --screenshot " + late), 0);
    // Reads in binary so no byte is translated; a missing file gives an empty string.
    auto bytes = [](const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // The chimney's smoke rises: the two frames differ.
    EXPECT_FALSE(bytes(early).empty());
    // Two missing files would compare equal and one missing file would compare different, which is
    // why early is also checked for being non-empty.
    EXPECT_NE(bytes(early), bytes(late));
}
