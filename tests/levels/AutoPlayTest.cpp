// Every level the menu launches is won by the auto-player within a stated game time, headless, from
// the level's state alone; the input it used replays to the same dumps, byte for byte. The levels come
// from the menu's launchers, so each new level is covered once the menu names it.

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

} // namespace
