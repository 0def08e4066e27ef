// The game's window, hidden (SDL's dummy video driver): the auto-player's taps reach the game as SDL
// mouse events (from the menu it starts level 1 by tapping its button), its frames have the window's
// own lengths, and the session it saves replays to the same state headless and in the window.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// A hidden window and no sound card while it lives: nothing shows or sounds while the suite runs.
struct Hidden {
    Hidden() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    ~Hidden() {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("ALSOFT_DRIVERS");
    }
};

std::string root() {
    return " --root '" + test::sourceRoot().string() + "'";
}

TEST(WindowSession, TheAutoPlayersTapsTakeThePlayersWayInAndItsSessionReplaysToTheSameState) {
    auto dir = test::tempDir("window_session");
    const std::string rec = (dir / "input.json").string(), played = (dir / "played.json").string(),
                      headless = (dir / "headless.json").string(), watched = (dir / "watched.json").string();
    const std::string times = " --dump-at 0.5,6";
    std::string out;
    Hidden hidden;
    // Cut short before the end of the game: exit status 1, the input saved.
    EXPECT_EQ(test::runWoolvale("autoplay" + root() + " --all-levels --window --seconds 6 --record '" + rec +
                                    "'" + times + " --dump '" + played + "'",
                                &out),
              1)
        << out;
    const nlohmann::json r = nlohmann::json::parse(test::readFile(rec));
    // The window's frames, each as long as it took: a list of lengths rather than a rate.
    ASSERT_TRUE(r["frames"].is_array()) << r.dump().substr(0, 300);
    bool pressed = false;
    for (const auto& e : r["events"])
        pressed = pressed || e["event"] == "press";
    EXPECT_TRUE(pressed) << "no tap reached the game's input";
    const nlohmann::json dumps = nlohmann::json::parse(test::readFile(played))["dumps"];
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["scene"], "menu");
    EXPECT_EQ(dumps[1]["scene"], "level1") << "the tap on level 1's button did not start it";

    ASSERT_EQ(test::runWoolvale(
                  "run" + root() + " --input '" + rec + "'" + times + " --dump '" + headless + "'", &out),
              0)
        << out;
    ASSERT_EQ(test::runWoolvale("play" + root() + " --input '" + rec + "' --speed 10" + times + " --dump '" +
                                    watched + "'",
                                &out),
              0)
        << out;
    EXPECT_NE(out.find("replayed "), std::string::npos) << out;
    const std::string a = test::readFile(played), b = test::readFile(headless), c = test::readFile(watched);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the headless replay differs from the session in the window";
    EXPECT_TRUE(a == c) << "the replay in the window differs from the session";
}

} // namespace
