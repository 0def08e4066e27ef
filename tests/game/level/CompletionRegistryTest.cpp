// The record of won levels and the behaviours that show it.

#include "engine/core/LevelLoader.h"
#include "game/level/CheckLevelFinished.h"
#include "game/level/IsGameFinish.h"
#include "game/level/LevelFinishGlobal.h"
#include "game/level/ResetLevelFinish.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Builds menu scenes from JSON and checks what they show for the wins held in LevelFinishGlobal.
// That registry is shared by the whole process, so the fixture resets it before and after each
// test to keep wins from leaking into the next one. A test records its wins first, then calls
// menu() to load the scene and start() to run its behaviours, and reads the result with shown().
// The wins must come before start(), since the menu takes its state from them there.
struct CompletionTest : test::EngineTest {
    CompletionTest() { LevelFinishGlobal::resetForTests(); }
    ~CompletionTest() override { LevelFinishGlobal::resetForTests(); }

    // A menu with five markers, five celebrations and the end-of-game pair.
    Scene& menu() {
        // The same marker names go to both behaviours: CheckLevelFinished shows or hides the
        // markers, and IsGameFinish looks at the outcome.
        Json objects = Json::array();
        Json markers = Json::array(), fx = Json::array();
        for (int i = 0; i < 5; ++i) {
            objects.push_back({{"name", "Marker" + std::to_string(i)}});
            objects.push_back({{"name", "Fx" + std::to_string(i)}});
            markers.push_back("Marker" + std::to_string(i));
            fx.push_back("Fx" + std::to_string(i));
        }
        // End is hidden and Play visible from the start, so a menu where the game is not yet
        // finished must leave both as they are.
        objects.push_back({{"name", "End"}, {"active", false}});
        objects.push_back({{"name", "Play"}});
        // The end-of-game check comes first in the file: start order must not depend on it.
        objects.push_back(
            {{"name", "Menu"},
             {"components",
              Json::array(
                  {{{"type", "IsGameFinish"},
                    {"fields", {{"levelsWin", markers}, {"target", "End"}, {"toDisbale", "Play"}}}},
                   {{"type", "CheckLevelFinished"}, {"fields", {{"_sheeps", markers}, {"_fx", fx}}}}})}});
        std::unique_ptr<Scene> s;
        std::string err = loadSceneJson(engine, Json{{"objects", objects}}, "levels/menu.json", s);
        EXPECT_EQ(err, "");
        // Moving the unique_ptr below hands over ownership without moving the Scene, so this
        // reference stays good. It dies at the next menu() call, which replaces the current scene.
        Scene& scene = *s;
        // Install as the current scene and run its starts.
        current = std::move(s);
        return scene;
    }
    // Reads each object's own active flag; a name that is not in the scene would be dereferenced
    // as null, so prefix must be "Marker" or "Fx".
    std::vector<bool> shown(Scene& s, const std::string& prefix) {
        std::vector<bool> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(s.find(prefix + std::to_string(i))->activeSelf());
        return v;
    }
    void start(Scene& s) {
        s.begin();
        s.runPendingStarts();
    }
    // Being a member of the derived fixture, the scene is destroyed before the engine that the
    // base class holds.
    std::unique_ptr<Scene> current;
};

} // namespace

TEST_F(CompletionTest, BeforeAnyWinEveryMarkerAndCelebrationIsHidden) {
    Scene& s = menu();
    start(s);
    EXPECT_EQ(shown(s, "Marker"), std::vector<bool>(5, false));
    EXPECT_EQ(shown(s, "Fx"), std::vector<bool>(5, false));
    EXPECT_FALSE(s.find("End")->activeSelf());
}

TEST_F(CompletionTest, AWinShowsItsMarkerAndItsCelebrationOnlyUntilTheNextLevelIsEntered) {
    LevelFinishGlobal::st().FinishLevel(2);
    {
        Scene& s = menu();
        start(s);
        EXPECT_EQ(shown(s, "Marker"), (std::vector<bool>{false, false, true, false, false}));
        EXPECT_EQ(shown(s, "Fx"), (std::vector<bool>{false, false, true, false, false}));
    }
    // Entering another level resets the last win (its enclosures do, as does this behaviour).
    engine.newScene("level").createObject("Reset")->addComponent<ResetLevelFinish>();
    // The reset happens when the behaviour runs in a frame, not when it is added.
    frames(1);
    Scene& s = menu();
    start(s);
    // The reset forgets only which level was won last: the flag for level 2 stays, so its marker
    // is still shown while its celebration is not.
    EXPECT_EQ(shown(s, "Marker"), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(shown(s, "Fx"), std::vector<bool>(5, false));
}

TEST_F(CompletionTest, WinningTheSameLevelTwiceKeepsOneFlagAndMakesItTheLastAgain) {
    auto& reg = LevelFinishGlobal::st();
    reg.FinishLevel(1);
    reg.FinishLevel(3);
    reg.FinishLevel(1);
    EXPECT_EQ(reg.lastLevel, 1);
    // Three calls leave two flags, since the second win of level 1 sets one that is already set.
    EXPECT_EQ(reg.isLevelFinish, (std::array<bool, 5>{false, true, false, true, false}));
    reg.FinishLevel(7); // out of range: ignored, never written past the flags
    // The refused number must not become the last level either, so the win of level 1 still
    // stands.
    EXPECT_EQ(reg.lastLevel, 1);
}

TEST_F(CompletionTest, TheEndOfGameShowsOnlyWhenEveryMarkerIsShowing) {
    for (int i = 0; i < 4; ++i)
        LevelFinishGlobal::st().FinishLevel(i);
    {
        Scene& s = menu();
        start(s);
        // Markers are active when loaded. A check that ran before CheckLevelFinished hid the fifth
        // one would count all five as showing and end the game too early.
        EXPECT_FALSE(s.find("End")->activeSelf()) << "one level is still to win";
        EXPECT_TRUE(s.find("Play")->activeSelf());
    }
    LevelFinishGlobal::st().FinishLevel(4);
    // A fresh menu is loaded because the markers are worked out at start.
    Scene& s = menu();
    start(s);
    EXPECT_TRUE(s.find("End")->activeSelf());
    EXPECT_FALSE(s.find("Play")->activeSelf());
}

TEST_F(CompletionTest, MoreThanFiveMarkersIsRefusedAtLoad) {
    // All six entries name the same existing object, so the references are valid and only the
    // length of the list can be refused.
    Json six = Json::array({"A", "A", "A", "A", "A", "A"});
    Json level = {
        {"objects", Json::array({{{"name", "A"},
                                  {"components", Json::array({{{"type", "CheckLevelFinished"},
                                                               {"fields", {{"_sheeps", six}}}}})}}})}};
    std::unique_ptr<Scene> s;
    std::string err = loadSceneJson(engine, level, "levels/menu.json", s);
    EXPECT_NE(err.find("at most 5"), std::string::npos) << err;
}
