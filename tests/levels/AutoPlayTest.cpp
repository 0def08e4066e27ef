// Every level the menu launches is won by the auto-player within a stated game time, headless, from
// the level's state alone, each on its own and all of them in turn from the menu to the end of the game;
// the input it used replays to the same dumps, byte for byte, and the same play on four threads gives
// them too. The levels come from the menu's launchers, so each new level is covered once the menu names it.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// The longest a child should need for any level, in seconds of game time.
constexpr double kWinWithin = 300;

void collectLaunches(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (j.contains("type") && j["type"] == "LaunchLevel" && j.contains("fields") &&
            j["fields"].contains("levelToLauch")) {
            std::string name = j["fields"]["levelToLauch"].get<std::string>();
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        for (auto& [k, v] : j.items())
            collectLaunches(v, out);
    } else if (j.is_array()) {
        for (auto& v : j)
            collectLaunches(v, out);
    }
}

std::vector<std::string> menuLevels() {
    std::ifstream in(test::sourceRoot() / "levels" / "menu.json");
    std::vector<std::string> out;
    collectLaunches(nlohmann::json::parse(in), out);
    return out;
}

// The first level whose file names a wolf (sheep, physics and a wolf), else the last level.
std::string busiestLevel() {
    std::vector<std::string> levels = menuLevels();
    for (const std::string& l : levels)
        if (test::readFile(test::sourceRoot() / "levels" / (l + ".json")).find("\"Wolf\"") !=
            std::string::npos)
            return l;
    return levels.back();
}

std::string root() {
    return "--root '" + test::sourceRoot().string() + "'";
}

class Winnable : public ::testing::TestWithParam<std::string> {};

TEST_P(Winnable, TheAutoPlayerWinsItInTime) {
    const std::string level = GetParam();
    auto dir = test::tempDir("autoplay_" + level);
    const std::string rec = (dir / "input.json").string();
    std::string out;
    int status = test::runWoolvale("autoplay " + root() + " --scene " + level + " --seconds " +
                                       std::to_string(kWinWithin) + " --record '" + rec + "'",
                                   &out);
    EXPECT_EQ(status, 0) << out << "\nThe input it used (replay: woolvale run --input FILE):\n"
                         << test::readFile(rec);
    EXPECT_NE(out.find("won " + level + " in "), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(EveryLevelOfTheMenu, Winnable, ::testing::ValuesIn(menuLevels()),
                         [](const auto& info) { return info.param; });

// The river crossing was the level most often lost to one random stream but not another (a chain
// frightened off the footbridge, riders left on a cart): it is proven on a second seed too.
TEST(WinnableOnASecondSeed, TheAutoPlayerWinsTheRiverCrossingInTime) {
    auto dir = test::tempDir("autoplay_level5_seed2");
    const std::string rec = (dir / "input.json").string();
    std::string out;
    int status = test::runWoolvale("autoplay " + root() + " --scene level5 --seed 2 --seconds " +
                                       std::to_string(kWinWithin) + " --record '" + rec + "'",
                                   &out);
    EXPECT_EQ(status, 0) << out << "\nThe input it used (replay: woolvale run --input FILE):\n"
                         << test::readFile(rec);
    EXPECT_NE(out.find("won level5 in "), std::string::npos) << out;
}

// The longest the whole game may take, from the menu through every level, in seconds of game time.
constexpr double kWholeGameWithin = 1000;

const nlohmann::json* findObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// One process, one random stream: the menu's first level not yet won is tapped, won, and left by its
// victory screen's home button, level after level, until the menu shows the end of the game.
TEST(WholeGame, TheAutoPlayerWinsEveryLevelInTurnFromTheMenuToTheEndOfTheGame) {
    auto dir = test::tempDir("autoplay_whole_game");
    const std::string rec = (dir / "input.json").string(), dump = (dir / "dump.json").string(),
                      log = (dir / "log.txt").string();
    std::string out;
    int status = test::runWoolvale("autoplay " + root() + " --all-levels --seconds " +
                                       std::to_string(kWholeGameWithin) + " --record '" + rec + "' --log '" +
                                       log + "' --dump-at 100000 --dump '" + dump + "'",
                                   &out);
    const std::string replay =
        "\nThe input it used (replay: woolvale run --input FILE):\n" + test::readFile(rec);
    ASSERT_EQ(status, 0) << out << replay;
    EXPECT_NE(out.find("finished the game from menu in "), std::string::npos) << out;

    // Every level of the menu was won, in the menu's order, and nothing went wrong on the way.
    const std::string lines = test::readFile(log);
    size_t at = 0;
    for (const std::string& level : menuLevels()) {
        size_t won = lines.find(" info Victory in " + level + "\n", at);
        EXPECT_NE(won, std::string::npos) << level << " not won after the levels before it" << replay;
        if (won != std::string::npos) at = won;
    }
    EXPECT_EQ(lines.find(" error "), std::string::npos) << lines.substr(lines.find(" error "), 300) << replay;

    // The run ends on the menu with its end-of-game scene showing, every level's won marker showing
    // (the game's record of wins), as the menu's own IsGameFinish names them.
    std::ifstream menuIn(test::sourceRoot() / "levels" / "menu.json");
    const nlohmann::json menu = nlohmann::json::parse(menuIn);
    nlohmann::json finish;
    for (const auto& o : menu["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "IsGameFinish") finish = c["fields"];
    ASSERT_TRUE(finish.is_object()) << "the menu has no IsGameFinish";
    const nlohmann::json last = nlohmann::json::parse(test::readFile(dump))["dumps"].back();
    EXPECT_EQ(last["scene"], "menu");
    auto shown = [&](const std::string& path) {
        const nlohmann::json* o = findObject(last, path);
        EXPECT_TRUE(o) << path << " is not in the last dump";
        return o && (*o)["activeInHierarchy"].get<bool>();
    };
    EXPECT_TRUE(shown(finish["target"])) << "the end-of-game scene does not show" << replay;
    EXPECT_FALSE(shown(finish["toDisbale"])) << "the title still shows over the end of the game";
    ASSERT_EQ(finish["levelsWin"].size(), menuLevels().size());
    for (const auto& marker : finish["levelsWin"])
        EXPECT_TRUE(shown(marker)) << marker << " does not show: that level is not recorded won";
}

TEST(Replay, AnAutoPlayedLevelReplaysToTheSameDumpsByteForByte) {
    const std::string level = busiestLevel();
    auto dir = test::tempDir("replay_" + level);
    const std::string rec = (dir / "input.json").string(), first = (dir / "played.json").string(),
                      second = (dir / "replayed.json").string();
    const std::string times = " --dump-at 3,12.5,40,1000";
    std::string out;
    ASSERT_EQ(test::runWoolvale("autoplay " + root() + " --scene " + level + " --seconds " +
                                    std::to_string(kWinWithin) + " --record '" + rec + "'" + times +
                                    " --dump '" + first + "'",
                                &out),
              0)
        << out;
    ASSERT_EQ(test::runWoolvale("run " + root() + " --input '" + rec + "'" + times + " --dump '" + second +
                                    "' --log '" + (dir / "log.txt").string() + "'",
                                &out),
              0)
        << out;
    const std::string a = test::readFile(first), b = test::readFile(second);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the replay differs from the session (" << first << ", " << second << ")";
    EXPECT_NE(test::readFile(dir / "log.txt").find("Victory in " + level), std::string::npos)
        << "the replay wins too";
}

// The frame's per-object passes (animation with its events and sounds, billboards) run on the worker
// threads: the auto-player, deciding from what it sees, plays the busiest level (sheep, physics, a
// wolf, animation events) to the same input and the same dumps on one thread and on four.
TEST(Threads, TheBusiestLevelPlaysToTheSameDumpsOnOneThreadAndOnFour) {
    const std::string level = busiestLevel();
    auto dir = test::tempDir("threads_" + level);
    std::string played[2], input[2];
    const int threads[2] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(threads[i]);
        const std::string rec = (dir / ("input" + n + ".json")).string(),
                          dump = (dir / ("dump" + n + ".json")).string();
        std::string out;
        ASSERT_EQ(test::runWoolvale("autoplay " + root() + " --scene " + level + " --threads " + n +
                                        " --seconds " + std::to_string(kWinWithin) +
                                        " --linger 5 --record '" + rec +
                                        "' --dump-at 2,7.5,20,45,1000 --dump '" + dump + "'",
                                    &out),
                  0)
            << out;
        played[i] = test::readFile(dump);
        input[i] = test::readFile(rec);
    }
    EXPECT_GT(played[0].size(), 1000u);
    EXPECT_TRUE(played[0] == played[1]) << "the dumps differ on four threads (" << dir.string() << ")";
    EXPECT_TRUE(input[0] == input[1]) << "the auto-player tapped differently on four threads";
}

} // namespace
