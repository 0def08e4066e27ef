// The first levels played to the end through the real binary, from an input script alone: a tap on the
// level's button in the menu, the shepherd walked round the meadow to gather the flock into chains and
// led to the gates again and again, the victory screen, and its home button back to the menu, which now
// shows the level's marker and celebrates it.
//
// Sheep graze where chance takes them, so the walks go round every part of the meadow more than once.
// The script is played twice: the first run tells when the victory comes ("Victory in ..." in the log);
// the second plays the same taps up to that moment (the runs repeat exactly, so it wins at the same
// time), then waits and taps the home button, so no stray tap can press a button of the victory screen.

#include "levels/PlayScript.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

namespace {

using nlohmann::json;
using Route = test::PlayScript::Route;

// Screen points of the buttons, at the headless frame size (the reference size of the screen UI).
constexpr float kMenuLevel1[2] = {240, 340};
constexpr float kMenuLevel2[2] = {440, 340};
constexpr float kVictoryHomeBesideNext[2] = {520, 155};
constexpr float kVictoryHomeAlone[2] = {640, 155};

// When the level's first frame has surely run: the menu's button waits 0.45 s before loading.
constexpr double kLevelStarts = 2.0;

struct Run {
    int status = -1;
    std::string output, log;
    json dumps;
};

Run play(const std::string& name, const test::PlayScript& script, double seconds,
         const std::vector<double>& dumpAt) {
    auto dir = test::tempDir(name);
    script.save((dir / "input.json").string());
    std::string times;
    for (double t : dumpAt)
        times += (times.empty() ? "" : ",") + std::to_string(t);
    const std::string root = test::sourceRoot().string();
    Run r;
    r.status = test::runWoolvale(
        "run --root '" + root + "' --scene menu --seconds " + std::to_string(seconds) + " --input '" +
            (dir / "input.json").string() + "' --log '" + (dir / "log.txt").string() + "'" +
            (times.empty() ? "" : " --dump-at " + times + " --dump '" + (dir / "dump.json").string() + "'"),
        &r.output);
    r.log = test::readFile(dir / "log.txt");
    if (r.status == 0 && !times.empty()) r.dumps = json::parse(test::readFile(dir / "dump.json"))["dumps"];
    return r;
}

// Game time of the first log line that ends with `text`; negative when there is none.
double timeOf(const std::string& log, const std::string& text) {
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            return std::stod(line);
    return -1;
}

size_t count(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

const json* objectAt(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const json& fieldsOf(const json& dump, const std::string& path, const std::string& type) {
    static const json none = json::object();
    const json* o = objectAt(dump, path);
    if (!o) {
        ADD_FAILURE() << "no object " << path;
        return none;
    }
    for (const json& b : (*o)["behaviours"])
        if (b["type"] == type) return b["fields"];
    ADD_FAILURE() << "no " << type << " on " << path;
    return none;
}

bool shown(const json& dump, const std::string& path) {
    const json* o = objectAt(dump, path);
    EXPECT_NE(o, nullptr) << path;
    return o && (*o)["activeInHierarchy"].get<bool>();
}

// Every sheep of the dump: path -> (state, world position).
std::map<std::string, std::pair<std::string, json>> flock(const json& dump) {
    std::map<std::string, std::pair<std::string, json>> out;
    for (const json& o : dump["objects"])
        for (const json& b : o["behaviours"])
            if (b["type"] == "Sheep") out[o["path"]] = {b["fields"]["_st"], o["position"]};
    return out;
}

// Plays a level from the menu: the herding taps, cut at the victory, then the victory's home button.
struct LevelRun {
    Run first, second;
    double victory = -1;
    json won, menu; // dumps: the victory screen, and the menu afterwards

    void play(const std::string& level, const float (&home)[2], test::PlayScript script, double end) {
        first = ::play(level + "-first", script, end + 1, {kLevelStarts});
        victory = timeOf(first.log, "info Victory in " + level);
        if (victory < 0) return;
        script.cutFrom(victory - 0.05);
        script.tapScreen(victory + 3, home[0], home[1]);
        second = ::play(level + "-second", script, victory + 6, {victory + 2.5, victory + 6});
        if (second.status == 0 && second.dumps.size() == 2) won = second.dumps[0], menu = second.dumps[1];
    }
};

test::PlayScript startFromMenu(const float (&button)[2], float x, float z) {
    test::PlayScript s;
    s.tapScreen(0.5, button[0], button[1]);
    s.setShepherd(x, z);
    return s;
}

// --- level 1: one pen of ten in the middle of the meadow, its gate at z = 3 ---

Route gate1() {
    return {{0, 0.8f}, {0, 2.6f}, {0, 0, 1.2f}};
}
Route operator+(Route a, const Route& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Level1Play : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const Route west = Route{{-3, -2}, {-7, -1}, {-11, -1.5f}, {-11.5f, -5},  {-10.5f, -8.5f},
                                 {-7, -9}, {-4, -7}, {-4.5f, -4},  {-2.5f, -2.5f}} +
                           gate1() + Route{{2.5f, 0.5f}};
        const Route east = Route{{3, -2}, {7, -1}, {11, -1.5f}, {11.5f, -5},  {10.5f, -8.5f},
                                 {7, -9}, {4, -7}, {4.5f, -4},  {2.5f, -2.5f}} +
                           gate1() + Route{{-2.5f, 0.5f}};
        // Round the edges of the meadow and behind the pen.
        const Route round =
            Route{{-6, 1},   {-12.3f, 2},  {-12.3f, 8},  {-9, 9.8f},  {-4.5f, 9.8f}, {0, 10},  {4.5f, 9.8f},
                  {9, 9.8f}, {12.3f, 8},   {12.3f, 2},   {12.3f, -6}, {11, -9.8f},   {5, -10}, {0, -9.5f},
                  {-5, -10}, {-11, -9.8f}, {-12.3f, -6}, {-10, -2},   {-5, -1}} +
            gate1() + Route{{2.5f, 0.5f}};
        test::PlayScript s = startFromMenu(kMenuLevel1, 0, -1.5f);
        double t = kLevelStarts;
        for (int lap = 0; lap < 4; ++lap)
            for (const Route* r : {&west, &east, &round})
                t = s.walk(t, *r) + 0.3;
        run.play("level1", kVictoryHomeBesideNext, s, t);
    }
    static inline LevelRun run;
};

TEST_F(Level1Play, TheMenuButtonLoadsTheLevel) {
    ASSERT_EQ(run.first.status, 0) << run.first.output;
    ASSERT_EQ(run.first.dumps.size(), 1u);
    EXPECT_EQ(run.first.dumps[0]["scene"], "level1");
}

TEST_F(Level1Play, TheWholeFlockIsLedThroughTheGateIntoThePenAndTheVictoryShows) {
    ASSERT_GT(run.victory, 0) << "no victory; the log:\n" << run.first.log;
    ASSERT_EQ(run.second.status, 0) << run.second.output;
    ASSERT_EQ(run.won["scene"], "level1");
    EXPECT_NEAR(timeOf(run.second.log, "info Victory in level1"), run.victory, 1e-3)
        << "the second run repeats the first";
    const float gateZ = objectAt(run.won, "Pen")->at("position")[2].get<float>();
    const auto sheep = flock(run.won);
    ASSERT_EQ(sheep.size(), 10u);
    for (const auto& [path, s] : sheep) {
        EXPECT_EQ(s.first, "Enclos") << path;
        EXPECT_GT(s.second[2].get<float>(), gateZ) << path << " is inside, beyond the gate";
    }
    const json& pen = fieldsOf(run.won, "Pen", "EnclosManager");
    EXPECT_EQ(pen["nbSheep"], 10);
    EXPECT_EQ(pen["mySheep"].size(), 10u);
    EXPECT_EQ(count(run.second.log, "info Pen is full"), 1u);
    EXPECT_TRUE(shown(run.won, "Victory"));
    EXPECT_EQ(fieldsOf(run.won, "Pen/Icons/I9", "SpriteRenderer")["sprite"], "icon_sheep_full");
    // The walks crossed the snowfield, and the follow camera framed them.
    EXPECT_NE(run.second.log.find("Display Snow FX"), std::string::npos);
    EXPECT_TRUE(fieldsOf(run.won, "Main Camera", "FollowObject").is_object());
}

TEST_F(Level1Play, TheVictoryHomeButtonLeadsToAMenuThatShowsAndCelebratesTheWin) {
    ASSERT_EQ(run.second.status, 0) << run.second.output;
    ASSERT_EQ(run.menu["scene"], "menu");
    EXPECT_TRUE(shown(run.menu, "Menu/Levels/Level1/Won"));
    EXPECT_TRUE(shown(run.menu, "Menu/Levels/Level1/Celebration"));
    for (int i = 2; i <= 5; ++i)
        EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level" + std::to_string(i) + "/Won")) << i;
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level2/Celebration"));
    EXPECT_FALSE(shown(run.menu, "Menu/Finished")) << "four levels are still to win";
    EXPECT_TRUE(shown(run.menu, "Menu/Title"));
}

TEST_F(Level1Play, NothingGoesWrongOnTheWay) {
    for (const std::string* log : {&run.first.log, &run.second.log})
        EXPECT_EQ(log->find(" error "), std::string::npos) << *log;
}

// --- level 2: two pens of six on either side of a river, mud on its banks, a shepherd on each bank ---

Route gate2(float x) {
    return {{x, -0.4f}, {x, 1.6f}, {0, 0, 1.2f}};
}

class Level2Play : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const Route sweepWest = {{-10.5f, -3},   {-13.5f, -4.5f}, {-13.5f, -8.5f},
                                 {-9.5f, -9.5f}, {-5.5f, -8},     {-5.5f, -4.5f}};
        const Route sweepEast = {{10.5f, -3},   {13.5f, -4.5f}, {13.5f, -8.5f},
                                 {9.5f, -9.5f}, {5.5f, -8},     {5.5f, -4.5f}};
        const Route intoWest = Route{{-8.5f, -3.2f}} + gate2(-8.5f) + Route{{-5.5f, -1.8f}};
        const Route intoEast = Route{{8.5f, -3.2f}} + gate2(8.5f) + Route{{5.5f, -1.8f}};
        const Route west = sweepWest + intoWest, east = sweepEast + intoEast;
        // Along the far edges and behind the pens.
        const Route roundWest = Route{{-8, -1.5f}, {-13.8f, -0.5f}, {-13.8f, 7.5f}, {-11, 9.8f},
                                      {-6, 9.8f},  {-4.6f, 6},      {-5, -1}} +
                                intoWest;
        const Route roundEast =
            Route{{8, -1.5f}, {13.8f, -0.5f}, {13.8f, 7.5f}, {11, 9.8f}, {6, 9.8f}, {4.6f, 6}, {5, -1}} +
            intoEast;
        // Each shepherd minds its own bank; a tap on the one asleep across the river hands over.
        test::PlayScript s = startFromMenu(kMenuLevel2, -8, -3.5f);
        s.setOtherShepherd(8, -3.5f);
        double t = kLevelStarts;
        for (int lap = 0; lap < 3; ++lap) {
            for (const Route* r : {&west, &roundWest})
                t = s.walk(t, *r) + 0.3;
            t = s.switchShepherd(t);
            for (const Route* r : {&east, &roundEast})
                t = s.walk(t, *r) + 0.3;
            t = s.switchShepherd(t);
        }
        run.play("level2", kVictoryHomeAlone, s, t);
    }
    static inline LevelRun run;
};

TEST_F(Level2Play, BothPensFillAcrossTheRiverAndTheSecondBringsTheVictory) {
    ASSERT_EQ(run.first.status, 0) << run.first.output;
    ASSERT_EQ(run.first.dumps[0]["scene"], "level2");
    ASSERT_GT(run.victory, 0) << "no victory; the log:\n" << run.first.log;
    ASSERT_EQ(run.second.status, 0) << run.second.output;
    ASSERT_EQ(run.won["scene"], "level2");
    const auto sheep = flock(run.won);
    ASSERT_EQ(sheep.size(), 12u);
    for (const char* pen : {"WestPen", "EastPen"}) {
        const json& e = fieldsOf(run.won, pen, "EnclosManager");
        EXPECT_EQ(e["nbSheep"], 6) << pen;
        for (const json& counted : e["mySheep"]) {
            const auto& s = sheep.at(counted.get<std::string>());
            EXPECT_EQ(s.first, "Enclos") << counted;
            EXPECT_GT(s.second[2].get<float>(), objectAt(run.won, pen)->at("position")[2].get<float>());
        }
        EXPECT_EQ(count(run.second.log, std::string("info ") + pen + " is full"), 1u) << pen;
    }
    const double west = timeOf(run.second.log, "info WestPen is full");
    const double east = timeOf(run.second.log, "info EastPen is full");
    EXPECT_NEAR(std::max(west, east), run.victory, 0.05) << "the victory comes with the second full pen";
    EXPECT_TRUE(shown(run.won, "Victory"));
    // The shepherds took turns: a tap on the one asleep across the river woke it.
    EXPECT_GE(count(run.second.log, "info Hit Shepherd2"), 1u);
    EXPECT_GE(count(run.second.log, "info Hit Shepherd\n"), 1u);
}

TEST_F(Level2Play, TheMenuAfterwardsShowsOnlyTheSecondLevelWon) {
    ASSERT_EQ(run.second.status, 0) << run.second.output;
    ASSERT_EQ(run.menu["scene"], "menu");
    EXPECT_TRUE(shown(run.menu, "Menu/Levels/Level2/Won"));
    EXPECT_TRUE(shown(run.menu, "Menu/Levels/Level2/Celebration"));
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level1/Won")) << "a new run of the game has won nothing else";
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level1/Celebration"));
}

TEST_F(Level2Play, NothingGoesWrongOnTheWay) {
    for (const std::string* log : {&run.first.log, &run.second.log})
        EXPECT_EQ(log->find(" error "), std::string::npos) << *log;
}

} // namespace
