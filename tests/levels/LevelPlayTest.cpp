// The first levels played to the end through the real binary, from an input script alone: a tap on the
// level's button in the menu, the shepherd walked round the meadow to gather the flock into chains and
// led to the gates again and again, the victory screen, and its home button back to the menu, which now
// shows the level's marker and celebrates it.
//
// Sheep graze where chance takes them, so the walks go round every part of the meadow more than once;
// level 4's play instead looks at the level between trips (each look replays the taps so far) and
// walks to where the sheep are, so it plays the same on any random sequence.
// The script is played twice: the first run tells when the victory comes ("Victory in ..." in the log);
// the second plays the same taps up to that moment (the runs repeat exactly, so it wins at the same
// time), then waits and taps the home button, so no stray tap can press a button of the victory screen.

#include "levels/PlayScript.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

using nlohmann::json;
using Route = test::PlayScript::Route;

// Screen points of the buttons, at the headless frame size (the reference size of the screen UI).
constexpr float kMenuLevel1[2] = {240, 340};
constexpr float kMenuLevel2[2] = {440, 340};
constexpr float kMenuLevel5[2] = {1040, 340};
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

size_t sheepIn(const json& dump) {
    size_t n = 0;
    for (const json& o : dump["objects"])
        for (const json& b : o["behaviours"])
            n += b["type"] == "Sheep";
    return n;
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

    // Both runs went through: the first loaded the level and saw its victory, the second replayed it
    // to the victory screen. Call through ASSERT_NO_FATAL_FAILURE.
    void reachedVictory(const std::string& level) const {
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_EQ(first.dumps[0]["scene"], level);
        ASSERT_GT(victory, 0) << "no victory; the log:\n" << first.log;
        ASSERT_EQ(second.status, 0) << second.output;
        ASSERT_EQ(won["scene"], level);
    }

    // The home button led to the menu, which shows and celebrates level `n` won. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void menuShowsWon(int n) const {
        ASSERT_EQ(second.status, 0) << second.output;
        ASSERT_EQ(menu["scene"], "menu");
        const std::string level = "Menu/Levels/Level" + std::to_string(n);
        EXPECT_TRUE(shown(menu, level + "/Won"));
        EXPECT_TRUE(shown(menu, level + "/Celebration"));
    }

    void logsHaveNoErrors() const {
        for (const std::string* log : {&first.log, &second.log})
            EXPECT_EQ(log->find(" error "), std::string::npos) << *log;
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
    ASSERT_NO_FATAL_FAILURE(run.menuShowsWon(1));
    for (int i = 2; i <= 5; ++i)
        EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level" + std::to_string(i) + "/Won")) << i;
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level2/Celebration"));
    EXPECT_FALSE(shown(run.menu, "Menu/Finished")) << "four levels are still to win";
    EXPECT_TRUE(shown(run.menu, "Menu/Title"));
}

TEST_F(Level1Play, NothingGoesWrongOnTheWay) {
    run.logsHaveNoErrors();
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
    ASSERT_NO_FATAL_FAILURE(run.reachedVictory("level2"));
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
    ASSERT_NO_FATAL_FAILURE(run.menuShowsWon(2));
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level1/Won")) << "a new run of the game has won nothing else";
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level1/Celebration"));
}

TEST_F(Level2Play, NothingGoesWrongOnTheWay) {
    run.logsHaveNoErrors();
}

// --- level 3: the workshop; paint puddles between two pens of six, a belt into the shearing house ---

constexpr float kMenuLevel3[2] = {640, 340};

Route gate(float x) {
    return {{x, 0.6f}, {x, 2.6f}, {0, 0, 1.2f}};
}

class Level3Play : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The west sweep ends along the belt, so its chain rides into the shearing house.
        const Route sweepWest = {{-10.5f, -2}, {-13.5f, -3}, {-13.5f, -6}, {-10, -6.8f},
                                 {-6, -6.8f},  {-5.5f, -10}, {-3, -10},    {-2.5f, -6}};
        const Route sweepEast = {{10.5f, -2}, {13.8f, -3}, {13.8f, -5.5f}, {10, -7.5f},
                                 {6, -9.5f},  {2.5f, -8},  {2.5f, -4.5f}};
        // Through the yellow and blue puddles, or the red and blue ones, to the other side.
        const Route toEast = {{-4.5f, -2.5f}, {0, -1}, {3.5f, -1}};
        const Route toWest = {{4.5f, -2.5f}, {0, -1}, {-3.5f, -1}};
        const Route intoWest = Route{{-8.5f, -1.5f}} + gate(-8.5f) + Route{{-5.5f, -0.8f}};
        const Route intoEast = Route{{8.5f, -1.5f}} + gate(8.5f) + Route{{5.5f, -0.8f}};
        const Route west = sweepWest + toWest + intoWest, east = sweepEast + toEast + intoEast;
        const Route westToEast = Route{{-10.5f, -2}, {-13.5f, -3}, {-12, 0.5f}} + toEast + intoEast;
        const Route eastToWest = Route{{10.5f, -2}, {13.8f, -3}, {12, 0.5f}} + toWest + intoWest;
        // Along the far edges and behind the pens, clear of the scarecrow; the west round turns short
        // of the field's far corner, which lies under the house button in the level's still view.
        const Route roundWest =
            Route{{-8, -0.5f}, {-13.8f, 0.5f}, {-13, 7.5f}, {-11, 10}, {-6, 10}, {-4.4f, 7}, {-4.6f, 0}} +
            intoWest;
        const Route roundEast =
            Route{{8, -0.5f}, {13.8f, 0.5f}, {13.8f, 8.5f}, {11, 10}, {6, 10}, {4.4f, 7}, {4.6f, 0}} +
            intoEast;
        // First the sheep nearby, through the yellow and blue puddles and then over the belt, and a
        // look at the shearing house while it works on them.
        const Route dyeAndShear = {{-4.5f, -2.5f}, {-6.5f, -0.5f}, {-2, 0.5f},   {0, -1},        {-2.5f, -4},
                                   {-6, -6.8f},    {-6, -10.2f},   {-9, -10.2f}, {-9.5f, -6.5f}, {0, 0, 4}};
        // The middle of the south side, between the belt and the clover.
        const Route southSweep = {{-1, -5},       {3, -6.5f}, {8.5f, -7}, {8.5f, -10},
                                  {3.5f, -10.2f}, {0.5f, -8}, {1.5f, -4}};
        const Route south = southSweep + intoEast;
        // Once the east pen is full, what is gathered on the east side goes west.
        const Route eastThenWest = sweepEast + toWest + intoWest,
                    southThenWest = southSweep + toWest + intoWest;
        test::PlayScript s = startFromMenu(kMenuLevel3, -3, -6);
        double t = s.walk(kLevelStarts, dyeAndShear) + 0.3;
        for (const Route* r : {&west, &east, &south, &westToEast, &roundEast, &eastToWest, &roundWest})
            t = s.walk(t, *r) + 0.3;
        for (int lap = 0; lap < 3; ++lap)
            for (const Route* r :
                 {&west, &eastThenWest, &southThenWest, &westToEast, &roundEast, &eastToWest, &roundWest})
                t = s.walk(t, *r) + 0.3;
        run.play("level3", kVictoryHomeAlone, s, t);
    }
    static inline LevelRun run;
};

TEST_F(Level3Play, SheepAreDyedShornAndLedIntoBothPensAndTheVictoryShows) {
    ASSERT_NO_FATAL_FAILURE(run.reachedVictory("level3"));
    const auto sheep = flock(run.won);
    ASSERT_EQ(sheep.size(), 12u);
    for (const char* pen : {"WestPen", "EastPen"}) {
        const json& e = fieldsOf(run.won, pen, "EnclosManager");
        EXPECT_EQ(e["nbSheep"], 6) << pen;
        for (const json& counted : e["mySheep"])
            EXPECT_EQ(sheep.at(counted.get<std::string>()).first, "Enclos") << counted;
    }
    EXPECT_TRUE(shown(run.won, "Victory"));
    // The paints and their mixes, and the shearing house, all had their turn on the way.
    std::set<std::string> wools;
    for (const auto& [path, s] : sheep)
        wools.insert(
            fieldsOf(run.won, path + "/Visuals/Wool", "SpriteRenderer")["sprite"].get<std::string>());
    EXPECT_GE(wools.size(), 3u) << "white, black and at least one dye";
    const json& house = fieldsOf(run.won, "Workshop/House", "Shave");
    EXPECT_FALSE(house["sheep"].is_null()) << "a sheep went through the shearing house";
    EXPECT_FALSE(house["holding"].get<bool>()) << "and nobody is left inside";
}

TEST_F(Level3Play, TheMenuAfterwardsShowsTheThirdLevelWon) {
    ASSERT_NO_FATAL_FAILURE(run.menuShowsWon(3));
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level2/Won"));
}

TEST_F(Level3Play, NothingGoesWrongOnTheWay) {
    run.logsHaveNoErrors();
}

// --- level 4: the wolf's wood, a barn whose doors let sheep out, a pen of ten with its gate at z = -1 ---

constexpr float kMenuLevel4[2] = {840, 340};
constexpr float kBarnDoor[2] = {-10, 1.1f}; // a ground point just behind the doors: a tap there hits them

Route gate4() {
    return {{2, -3.2f}, {2, -1.4f}, {0, 0, 1.2f}};
}

// What the player sees of level 4 at a moment: the script played that far (the runs repeat exactly, so
// each look replays the same game), the level's state and the log until then.
struct Level4View {
    eng::Vec3 shepherd{0};
    std::vector<eng::Vec3> free;     // sheep to be gathered
    std::vector<eng::Vec3> fromBarn; // those of them the barn let out
    int meadowSheep = 0;             // of the ten the level starts with in the meadow
    int chain = 0, heading = 0, penRoom = 0, barnHeld = 0;
    std::vector<eng::Vec3> hidingWolves;
    bool chainOfTheMeadow = true; // no sheep of the barn's in the chain
    bool won = false;
};

eng::Vec3 positionOf(const json& dump, const std::string& path) {
    const json* o = objectAt(dump, path);
    if (!o) return eng::Vec3(0);
    const json& p = (*o)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

Level4View lookAtLevel4(const test::PlayScript& script, double t) {
    Level4View v;
    const Run r = play("level4-look", script, t, {t});
    EXPECT_EQ(r.status, 0) << r.output;
    v.won = r.log.find("info Victory in level4") != std::string::npos;
    if (r.status != 0 || r.dumps.empty() || r.dumps[0]["scene"] != "level4") return v;
    const json& d = r.dumps[0];
    v.shepherd = positionOf(d, "Shepherd");
    for (const json& o : d["objects"])
        for (const json& b : o["behaviours"]) {
            if (b["type"] != "Sheep") continue;
            const std::string path = o["path"];
            if (path.starts_with("Barn/")) continue; // held in the barn
            const std::string state = b["fields"]["_st"];
            const json& p = o["position"];
            // The meadow's sheep are numbered ("SheepWhite (4)"); the barn's go by their kind alone.
            const bool ofTheMeadow = path.find('(') != std::string::npos;
            v.meadowSheep += ofTheMeadow;
            if (state == "Waiting" || state == "Pasture" || state == "RunAway" || state == "Eating") {
                v.free.push_back({p[0].get<float>(), 0, p[2].get<float>()});
                if (!ofTheMeadow) v.fromBarn.push_back(v.free.back());
            }
            if (state == "Follow") {
                ++v.chain;
                v.chainOfTheMeadow = v.chainOfTheMeadow && ofTheMeadow;
            }
            if (state == "GoToEnclos") ++v.heading;
        }
    v.penRoom = 10 - fieldsOf(d, "Pen", "EnclosManager")["nbSheep"].get<int>() - v.heading;
    v.barnHeld = fieldsOf(d, "Barn", "BarnManager")["nbSheep"].get<int>();
    for (const char* wolf : {"WolfWest", "WolfEast"})
        if (fieldsOf(d, wolf, "Wolf")["_st"] == "Hiding") v.hidingWolves.push_back(positionOf(d, wolf));
    return v;
}

// In front of level 4's gate, over its send-to zone: a chain brought here walks into the pen.
bool beforeTheGate(const eng::Vec3& p) {
    return p.x > -1.2f && p.x < 5.2f && p.z > -5 && p.z < -1;
}

float flatDistance(const eng::Vec3& a, const eng::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class Level4Play : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The play decides from what the level shows, a trip at a time: the barn's doors are tapped
        // while the barn holds sheep that the pen needs; until a wolf has got away with a sheep, a chain
        // of the meadow's sheep is led past a wolf lying in wait; a chain long enough for the pen (or the
        // last sheep) goes through the gate; otherwise the shepherd gathers the nearest free sheep.
        // Wherever chance takes the flock and the wolves, the same things happen.
        test::PlayScript s = startFromMenu(kMenuLevel4, 0, -5);
        s.tapWorld(kLevelStarts + 0.5, kBarnDoor[0], kBarnDoor[1]);
        s.tapWorld(kLevelStarts + 3, kBarnDoor[0], kBarnDoor[1]);
        double t = kLevelStarts + 3.5;
        for (int trip = 0; trip < 60; ++trip) {
            const Level4View v = lookAtLevel4(s, t);
            if (v.won || ::testing::Test::HasFailure()) break;
            s.setShepherd(v.shepherd.x, v.shepherd.z);
            const int free = int(v.free.size());
            // Until then the chain keeps away from the gate: out of the way in front of it first.
            const bool baiting = v.meadowSheep == 10;
            const Route away = baiting && beforeTheGate(v.shepherd)
                                   ? Route{{v.shepherd.x < 2 ? -2.5f : 6.5f, -5.5f}}
                                   : Route{};
            // Until a wolf has taken one of the meadow's sheep, a chain of them is its bait (and the pen
            // is not filled without): with one of them eaten, the pen needs a sheep of the barn's.
            const bool bait =
                v.meadowSheep == 10 && v.chain > 0 && (v.chainOfTheMeadow || v.chain >= v.penRoom);
            if (v.barnHeld > 0 && free + v.chain < v.penRoom) {
                // In view of the doors, then a tap on them.
                t = s.walk(t, Route{{-6.5f, -1.5f}}) + 0.3;
                s.tapWorld(t, kBarnDoor[0], kBarnDoor[1]);
                t += 1.5;
            } else if (bait && v.hidingWolves.empty()) {
                // Kept walking (a chain left standing breaks up) until a wolf lies in wait.
                const eng::Vec3 at = away.empty() ? v.shepherd : eng::Vec3(away[0].x, 0, away[0].z);
                t = s.walk(t, away + Route{{at.x + 1.5f, at.z}, {at.x, at.z}}) + 0.3;
            } else if (bait) {
                // Past the nearest wolf in wait, a little on the meadow's side of it, and on along the
                // wood (well clear of the pen).
                eng::Vec3 wolf = v.hidingWolves.front();
                for (const eng::Vec3& w : v.hidingWolves)
                    if (flatDistance(w, v.shepherd) < flatDistance(wolf, v.shepherd)) wolf = w;
                const float x = std::clamp(wolf.x, -11.5f, 11.5f), z = std::min(wolf.z - 2.5f, 6.0f);
                t = s.walk(t, away + Route{{x, z}, {0, 0, 2}, {x > 0 ? x - 3 : x + 3, z}}) + 0.3;
            } else if (v.chain > 0 && (v.chain >= std::min(v.penRoom, 5) || free == 0)) {
                // Round the pen's fences to the front of the gate first.
                const Route round =
                    v.shepherd.z > -2 ? Route{{v.shepherd.x < 2 ? -3.0f : 7.0f, -4}} : Route{};
                t = s.walk(t, round + gate4() + Route{{4.5f, -2.5f}}) + 0.3;
            } else if (free > 0) {
                // The nearest free sheep (the barn's first), then the next nearest from there: up to
                // three on one trip.
                std::vector<eng::Vec3> left = v.fromBarn.empty() ? v.free : v.fromBarn;
                if (baiting) { // not those grazing before the gate, unless there are no others
                    std::vector<eng::Vec3> clear;
                    for (const eng::Vec3& p : left)
                        if (!beforeTheGate(p)) clear.push_back(p);
                    if (!clear.empty()) left = clear;
                }
                eng::Vec3 from = v.shepherd;
                Route trip = away;
                if (!away.empty()) from = eng::Vec3(away[0].x, 0, away[0].z);
                for (int k = 0; k < 3 && !left.empty(); ++k) {
                    auto next = std::min_element(left.begin(), left.end(), [&](const auto& a, const auto& b) {
                        return flatDistance(a, from) < flatDistance(b, from);
                    });
                    // Beside it, on the near side: the whistle takes it, and the tap misses it.
                    const float d = std::max(flatDistance(*next, from), 0.01f);
                    const float x = next->x + (from.x - next->x) / d * 0.7f;
                    const float z = next->z + (from.z - next->z) / d * 0.7f;
                    trip.push_back({std::clamp(x, -13.0f, 13.0f), std::clamp(z, -10.0f, 7.0f)});
                    from = *next;
                    left.erase(next);
                }
                t = s.walk(t, trip) + 0.3;
            } else {
                t += 2; // the last sheep on their way in
            }
        }
        run.play("level4", kVictoryHomeAlone, s, t);
    }
    static inline LevelRun run;
};

TEST_F(Level4Play, AWolfStealsASheepTheBarnGivesAnotherAndThePenStillFills) {
    ASSERT_NO_FATAL_FAILURE(run.reachedVictory("level4"));
    const double stolen = timeOf(run.second.log.substr(0, run.second.log.find("Victory in")), " in Bran.");
    ASSERT_GT(stolen, 0) << "a wolf got away with a sheep and the barn was asked for another";

    const auto before = flock(run.first.dumps[0]);
    const auto after = flock(run.won);
    // (Counted one by one: sheep let out of the barn go by their kind's name, so two may share a path.)
    EXPECT_EQ(sheepIn(run.first.dumps[0]), 12u) << "ten in the meadow, two in the barn";
    EXPECT_EQ(sheepIn(run.won), 12u) << "one eaten, one more in its place";
    size_t eaten = 0;
    for (const auto& [path, s] : before)
        if (!path.starts_with("Barn/") && !after.count(path)) ++eaten;
    EXPECT_GE(eaten, 1u);

    const json& pen = fieldsOf(run.won, "Pen", "EnclosManager");
    EXPECT_EQ(pen["nbSheep"], 10);
    size_t fromTheBarn = 0;
    for (const json& counted : pen["mySheep"]) {
        const std::string name = counted.get<std::string>();
        EXPECT_EQ(after.at(name).first, "Enclos") << name;
        // A sheep the barn made goes by its kind's name alone.
        if (name == "SheepWhite" || name == "SheepBlack" || name == "SheepPink") ++fromTheBarn;
    }
    EXPECT_GE(fromTheBarn, 1u) << "sheep let out of the barn were led in too";
    EXPECT_EQ(count(run.second.log, "info Pen is full"), 1u);
    EXPECT_TRUE(shown(run.won, "Victory"));
}

TEST_F(Level4Play, TheMenuAfterwardsShowsTheFourthLevelWon) {
    ASSERT_NO_FATAL_FAILURE(run.menuShowsWon(4));
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level1/Won"));
}

TEST_F(Level4Play, NothingGoesWrongOnTheWay) {
    run.logsHaveNoErrors();
}

// --- level 5: the river crossing. The flock starts on the near bank, both pens stand on the far one;
// sheep cross only on the ferry, the shepherd by the footbridge they shy away from ---

class Level5Play : public ::testing::Test {
protected:
    // The ferry moors at x = -2.1 (near bank) or 2.1 (far bank), at z = -3; its seats stand in two rows.
    static constexpr float kMoored = 2.125f, kFerryZ = -3;

    static double tapFerry(test::PlayScript& s, double t, float x) {
        s.tapAt(t, x + 1.25f, 0.12f, kFerryZ - 0.85f); // the end of the hull, clear of the riders
        return t + 0.3;
    }
    static double tapRidersOff(test::PlayScript& s, double t, float x) {
        for (float z : {kFerryZ - 0.35f, kFerryZ + 0.35f})
            for (float dx : {-0.8f, 0.0f, 0.8f}) {
                s.tapAt(t, x + dx, 0.75f, z);
                t += 0.5;
            }
        return t + 1;
    }
    static double walkSlowly(test::PlayScript& s, double t, const Route& r) {
        // Short hops up on the footbridge, where the view is held by its far limit and lags behind.
        s.hop = 1.6f;
        t = s.walk(t, r);
        s.hop = 2.5f;
        return t;
    }
    static Route pen5(float x) { return {{x, -1.2f}, {x, 0.6f}, {0, 0, 1.5f}}; }

    static void SetUpTestSuite() {
        // Up and down the near landing, so the chain winds through the ferry's zone.
        const Route landing = {{-4.4f, -3.5f}, {-4.4f, -2.3f}, {-5.2f, -2.8f}, {-4.4f, -3.6f},
                               {-4.4f, -2.4f}, {0, 0, 1},      {-5.3f, -3},    {-4.4f, -3.2f}};
        const Route toFarBank = {{-5.8f, 1}, {-5.8f, 5}, {-5.8f, 8}, {-2, 8},   {2, 8},
                                 {5.8f, 8},  {4.6f, 5},  {4.6f, 0},  {5.2f, -6}};
        const Route toNearBank = {{4.6f, 0}, {4.6f, 5}, {5.8f, 8}, {2, 8}, {-2, 8}, {-5.8f, 8}};
        // Sweeps of the near bank: the south, the middle and the north-west round the hay cart.
        const Route south = {{-8, -6}, {-11, -6}, {-12.5f, -9}, {-8, -10.3f}, {-5.5f, -8.5f}, {-5.5f, -5.5f}};
        const Route middle = {{-7, 0}, {-10, 2.5f}, {-12.5f, 5.5f}, {-9, 6}, {-6, 3}, {-5.5f, -1}};
        const Route west = {{-9, 4}, {-12.5f, 2}, {-12.5f, -3}, {-11, -7}, {-8, -5}, {-11, -2}, {-6, 0}};
        // Round the far landing, where the riders land, and on into a pen; then a sweep of the far
        // bank's south into the other pen. A full pen shoos the late ones away: the next sweep finds
        // them again.
        const Route gather = {{5.5f, -4}, {8, -5.5f}, {10, -3.5f}, {7.5f, -2}, {6.5f, -4.5f}, {9, -3}};
        const Route sweepFar = {{8, -4},  {6, -7},     {6.5f, -10.3f}, {11, -10.3f}, {15, -9},
                                {19, -7}, {19.5f, -3}, {17, -5},       {13, -5.5f},  {10, -4}};
        const Route toNearPen = Route{{9, -3}} + pen5(9);
        const Route toFarPen = Route{{14.5f, -3}} + pen5(16.5f);
        test::PlayScript s = startFromMenu(kMenuLevel5, -8, -4);
        double t = kLevelStarts;
        t = s.walk(t, {{-8, -6}});
        t = tapFerry(s, t, kMoored); // called over from the far bank
        // Each round fills the ferry on the near bank and empties it into the pens; riders of the hay
        // cart are tapped off whenever the shepherd comes back over the bridge.
        for (int round = 0; round < 5; ++round) {
            if (round > 0) {
                for (float x : {-11.4f, -10.85f, -10.15f, -9.6f}) {
                    s.tapAt(t, x, 1, 7.5f);
                    t += 0.5;
                }
                t = s.walk(t, west);
            }
            t = s.walk(t, south + landing);
            t = s.walk(t, middle + landing);
            t = tapFerry(s, t, -kMoored);
            t = walkSlowly(s, t, toFarBank);
            t = tapRidersOff(s, t, kMoored);
            t = s.walk(t, gather + pen5(9));
            t = s.walk(t, sweepFar + toFarPen);
            t = s.walk(t, sweepFar + toNearPen);
            t = s.walk(t, sweepFar + toFarPen);
            t = s.walk(t, {{8, -4}, {5.2f, -4}});
            t = tapFerry(s, t, kMoored); // back alone to the near landing
            t = walkSlowly(s, t, toNearBank);
        }
        run.play("level5", kVictoryHomeAlone, s, t);
    }
    static inline LevelRun run;
};

TEST_F(Level5Play, TheFlockCrossesTheRiverOnTheFerryAndFillsBothPensOnTheFarBank) {
    ASSERT_NO_FATAL_FAILURE(run.reachedVictory("level5"));
    const auto sheep = flock(run.won);
    ASSERT_EQ(sheep.size(), 12u);
    for (const char* pen : {"NearPen", "FarPen"}) {
        const json& e = fieldsOf(run.won, pen, "EnclosManager");
        EXPECT_EQ(e["nbSheep"], 5) << pen;
        for (const json& counted : e["mySheep"]) {
            const auto& s = sheep.at(counted.get<std::string>());
            EXPECT_EQ(s.first, "Enclos") << counted;
            EXPECT_GT(s.second[0].get<float>(), 3.5f) << counted << " is on the far bank";
        }
        EXPECT_EQ(count(run.second.log, std::string("info ") + pen + " is full"), 1u) << pen;
    }
    EXPECT_TRUE(shown(run.won, "Victory"));
    // Every sheep that crossed sat down on a seat (the hop's end says "TADA"); the ferry took four taps.
    EXPECT_GE(count(run.second.log, "info TADA"), 10u);
    EXPECT_GE(count(run.second.log, "info Hit Ferry"), 8u);
}

TEST_F(Level5Play, TheMenuAfterwardsShowsTheFifthLevelWon) {
    ASSERT_NO_FATAL_FAILURE(run.menuShowsWon(5));
    EXPECT_FALSE(shown(run.menu, "Menu/Levels/Level1/Won"));
    EXPECT_FALSE(shown(run.menu, "Menu/Finished")) << "four levels are still to win";
}

TEST_F(Level5Play, NothingGoesWrongOnTheWay) {
    run.logsHaveNoErrors();
}

} // namespace
