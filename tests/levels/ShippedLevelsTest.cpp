// The shipped scenes loaded in the test process with the game's own art: the menu as each state of the
// record of wins shows it, its buttons and back key, what every level holds, and the pen of the
// templates once it is full.

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenUi.h"
#include "game/actors/Boat.h"
#include "game/actors/Locomotive.h"
#include "game/actors/Vehicule.h"
#include "game/camera/CameraManager.h"
#include "game/camera/FollowObject.h"
#include "game/camera/LookAtCamera.h"
#include "game/camera/SnapShadow.h"
#include "game/level/EnclosManager.h"
#include "game/level/LaunchLevel.h"
#include "game/level/LevelFinishGlobal.h"
#include "game/level/VictoryManager.h"
#include "game/sheep/Sheep.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

class ShippedLevels : public test::EngineTest {
protected:
    ShippedLevels() {
        engine.assets().folders.push_back(std::filesystem::path(WOOLVALE_BINARY).parent_path() / "generated");
        fresh();
    }
    ~ShippedLevels() override { fresh(); }
    // A new run of the game: nothing won, nothing captured by the process-wide caches.
    static void fresh() {
        LevelFinishGlobal::resetForTests();
        LookAtCamera::resetForTests();
        SnapShadow::resetForTests();
    }

    void load(const std::string& scene) {
        ASSERT_EQ(engine.loadSceneNow(scene), "");
        frames(2);
    }
    eng::SceneObject& at(const std::string& path) {
        eng::SceneObject* o = engine.scene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        static eng::SceneObject* none = nullptr;
        return o ? *o : *none;
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    void click(const std::string& path) { at(path).getComponent<eng::ScreenButton>()->click(); }
    // Runs frames until the scene changes, at most `seconds`; the game time that took.
    double untilSceneChanges(double seconds) {
        const std::string before = engine.scene()->name();
        const double start = engine.time().gameTime;
        while (engine.scene()->name() == before && engine.time().gameTime < start + seconds)
            engine.frame(1.0f / 60);
        return engine.time().gameTime - start;
    }
    template <class T> std::vector<T*> all() {
        std::vector<T*> out;
        engine.scene()->forEachObject([&](eng::SceneObject& o) {
            for (T* c : o.getComponents<T>())
                out.push_back(c);
        });
        return out;
    }
};

std::string level(int i) {
    return "Menu/Levels/Level" + std::to_string(i);
}

TEST_F(ShippedLevels, TheMenuShowsAMarkerPerWonLevelCelebratesTheLastWonAndCrownsAFinishedGame) {
    struct Case {
        const char* what;
        std::set<int> won; // level indexes
        int last;
    };
    const Case cases[] = {
        {"before any win", {}, -1},
        {"just after winning level 1", {0}, 0},
        {"after winning level 2 and entering another level", {0, 1}, -1},
        {"after winning all five, level 2 last", {0, 1, 2, 3, 4}, 1},
        {"just after winning level 4", {3}, 3},
        {"after winning all five, level 5 last", {0, 1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (int i : c.won)
            LevelFinishGlobal::st().FinishLevel(i);
        LevelFinishGlobal::st().lastLevel = c.last;
        load("menu");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(shown(level(i + 1) + "/Won"), c.won.count(i) > 0) << i;
        for (int i : {0, 1, 3, 4})
            EXPECT_EQ(shown(level(i + 1) + "/Celebration"), i == c.last) << i;
        EXPECT_EQ(shown("Menu/Finished"), c.won.size() == 5);
        EXPECT_EQ(shown("Menu/Title"), c.won.size() < 5);
    }
}

TEST_F(ShippedLevels, ALevelButtonSquashesThenLoadsItsLevelAndTheOtherButtonsStopListening) {
    load("menu");
    click(level(2) + "/Face");
    frames(1);
    EXPECT_EQ(at(level(2)).getComponent<eng::AnimationController>()->currentState().name, "Launch");
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(at(level(i) + "/Face").getComponent<eng::ScreenButton>()->enabled())
            << "no second launch";
    EXPECT_NEAR(untilSceneChanges(2), 0.45, 2.0 / 60);
    EXPECT_EQ(engine.scene()->name(), "level2");
}

TEST_F(ShippedLevels, EveryLevelButtonLaunchesItsLevelAndSwitchesOffAllTheButtons) {
    // All five levels are open: no button is left locked, and a tap on any one silences every one.
    load("menu");
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        auto* launcher = at(level(i)).getComponent<LaunchLevel>();
        ASSERT_NE(launcher, nullptr);
        EXPECT_EQ(launcher->levelToLauch, "level" + std::to_string(i));
        std::set<const eng::SceneObject*> silenced;
        for (auto& face : launcher->toDisable)
            if (face) silenced.insert(&face->object());
        for (int k = 1; k <= 5; ++k)
            EXPECT_TRUE(silenced.count(&at(level(k) + "/Face"))) << k;
    }
}

TEST_F(ShippedLevels, TheBackKeyQuitsFromTheMenuAndReturnsToItFromALevel) {
    load("menu");
    engine.input().queueButton("Cancel");
    frames(1);
    EXPECT_TRUE(engine.quitRequested());
    for (const char* name : {"level1", "level2", "level3", "level4", "level5"}) {
        load(name);
        engine.input().queueButton("Cancel");
        frames(2);
        EXPECT_EQ(engine.scene()->name(), "menu") << name;
    }
}

TEST_F(ShippedLevels, TheHomeButtonOfALevelGoesBackToTheMenu) {
    load("level1");
    click("Hud/Home/Face");
    EXPECT_LT(untilSceneChanges(2), 0.5);
    EXPECT_EQ(engine.scene()->name(), "menu");
}

TEST_F(ShippedLevels, TheVictoryScreenCoversThePlayAndLeadsHomeOrOnToTheNextLevel) {
    struct Case {
        const char* scene;
        const char* button;
        const char* leadsTo;
    };
    const Case cases[] = {{"level1", "Home", "menu"}, {"level1", "Next", "level2"},
                          {"level2", "Home", "menu"}, {"level3", "Home", "menu"},
                          {"level4", "Home", "menu"}, {"level5", "Home", "menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        load(c.scene);
        at("Victory").setActive(true);
        frames(1);
        auto* ui = eng::ScreenUi::of(*engine.scene());
        ASSERT_NE(ui, nullptr);
        EXPECT_TRUE(ui->isOverUi(engine.input().screenSize * 0.5f)) << "taps no longer reach the meadow";
        click(std::string("Victory/Screen/") + c.button + "/Face");
        untilSceneChanges(2);
        EXPECT_EQ(engine.scene()->name(), c.leadsTo);
    }
}

TEST_F(ShippedLevels, EachLevelHoldsItsFlockPensOfTheRightSizeAVictoryAndALimitedCamera) {
    struct Case {
        const char* scene;
        int index; // in the record of wins
        std::vector<std::string> pens;
        std::vector<int> capacity;
        size_t sheep;
        bool followCamera;
    };
    const Case cases[] = {{"level1", 0, {"Pen"}, {10}, 10, true},
                          {"level2", 1, {"WestPen", "EastPen"}, {6, 6}, 12, false},
                          {"level3", 2, {"WestPen", "EastPen"}, {6, 6}, 12, false},
                          {"level4", 3, {"Pen"}, {10}, 12, false}, // ten in the meadow, two in the barn
                          {"level5", 4, {"NearPen", "FarPen"}, {5, 5}, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fresh();
        load(c.scene);
        auto victories = all<VictoryManager>();
        ASSERT_EQ(victories.size(), 1u);
        EXPECT_EQ(victories[0]->currentLevel, c.index);
        EXPECT_FALSE(victories[0]->target->activeSelf());
        EXPECT_EQ(victories[0]->enclos.size(), c.pens.size());
        for (size_t i = 0; i < c.pens.size(); ++i) {
            auto* pen = at(c.pens[i]).getComponent<EnclosManager>();
            EXPECT_EQ(pen->max, c.capacity[i]);
            EXPECT_EQ(pen->manager.get(), victories[0]);
            // The places of the pen show empty; icons beyond its capacity show nothing at all.
            int empty = 0, visible = 0;
            for (auto& icon : at(c.pens[i] + "/Icons").children()) {
                auto* r = icon->getComponent<eng::SpriteRenderer>();
                if (!r->spriteName().empty()) ++visible;
                if (r->spriteName() == "icon_sheep_empty") ++empty;
            }
            EXPECT_EQ(empty, c.capacity[i]);
            EXPECT_EQ(visible, c.capacity[i]);
        }
        auto sheep = all<Sheep>();
        EXPECT_EQ(sheep.size(), c.sheep);
        for (Sheep* s : sheep) {
            EXPECT_NE(s->look.get(), nullptr) << s->object().name() << " finds its billboard";
            if (!s->enabled()) continue; // held in a barn, out of play
            auto* shadow = s->object().getComponent<SnapShadow>();
            ASSERT_NE(shadow, nullptr);
            EXPECT_TRUE(shadow->Shadow->activeInHierarchy()) << "there is floor under " << s->object().name();
            EXPECT_NEAR(shadow->Shadow->position().y, 0.01f, 1e-3f);
        }
        // One camera behaviour frames the play: the calm follow camera, or the manager with its magnets.
        auto managers = all<CameraManager>();
        auto followers = all<FollowObject>();
        ASSERT_EQ(managers.size() + followers.size(), 1u);
        EXPECT_EQ(followers.size(), c.followCamera ? 1u : 0u);
        for (CameraManager* m : managers) {
            EXPECT_NE(m->_limitCornerBottomLeft.get(), nullptr);
            EXPECT_NE(m->_limitCornerTopRight.get(), nullptr);
            EXPECT_EQ(m->target.get(), &at("Shepherd"));
            EXPECT_EQ(m->magnets.size(), c.pens.size()) << "a magnet by every pen";
        }
        for (FollowObject* f : followers)
            EXPECT_EQ(f->target.get(), &at("Shepherd")); // its borders are checked at load
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

TEST_F(ShippedLevels, TheRiverCrossingsTrainRunsItsLapsAndItsFerryTurnsItsThrowAtEachLanding) {
    load("level5");
    auto* train = at("Locomotive").getComponent<Locomotive>();
    auto* smoke = at("Locomotive/Smoke").getComponent<eng::ParticleEmitter>();
    const eng::Vec3 gap = at("Locomotive").position() - at("Wagon1").position();
    EXPECT_FALSE(smoke->isEmitting());
    train->OnTouch();
    runFor(1);
    EXPECT_TRUE(smoke->isEmitting()) << "the smoke follows the train's Move";
    // A lap: out at the far tunnel, back in at the near one, and a halt at the station.
    bool jumped = false;
    float last = at("Locomotive").position().x;
    for (int i = 0; i < 60 * 40 && train->_isOn; ++i) {
        frames(1);
        jumped |= at("Locomotive").position().x < last;
        last = at("Locomotive").position().x;
        ASSERT_LT(glm::distance(at("Locomotive").position() - at("Wagon1").position(), gap), 1e-3f);
    }
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(train->_isOn);
    EXPECT_LT(glm::distance(at("Locomotive").position(), at("Railway/Stop").position()), train->dist + 0.1f);
    frames(2);
    EXPECT_FALSE(smoke->isEmitting());

    auto* ferry = at("Ferry").getComponent<Boat>();
    auto* seats = at("Ferry").getComponent<Vehicule>();
    const float throwX = seats->hotspots[0].outputForce.x;
    EXPECT_GT(throwX, 0) << "it starts at the far landing, throwing riders onto the far bank";
    for (int crossing = 0; crossing < 2; ++crossing) {
        ferry->OnTouch();
        runFor(6);
        EXPECT_FALSE(ferry->isOn);
        EXPECT_NEAR(at("Ferry").position().x, crossing == 0 ? -2.1f : 2.1f, 0.1f);
        EXPECT_EQ(seats->hotspots[0].outputForce.x, crossing == 0 ? -throwX : throwX);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ShippedLevels, EveryRiderOfTheRiverCrossingIsThrownBackOntoTheField) {
    // A child may tap a rider off any seat: wherever it lands, it must stay inside the walls, or the
    // level can no longer be won.
    load("level5");
    for (const char* vehicle : {"Cart", "Ferry"}) {
        auto* v = at(vehicle).getComponent<Vehicule>();
        for (size_t g = 0; g < v->hotspots.size(); ++g) {
            SCOPED_TRACE(std::string(vehicle) + " group " + std::to_string(g));
            Sheep* rider = nullptr;
            for (Sheep* s : all<Sheep>())
                if (s->st() != Sheep::Statut::Vehicule && s->st() != Sheep::Statut::Enclos) rider = s;
            ASSERT_NE(rider, nullptr);
            v->hotspots[g].AddSheep(*rider);
            runFor(2);
            ASSERT_EQ(rider->st(), Sheep::Statut::Vehicule);
            rider->OnTouch(); // the tap that lets it off
            runFor(1.5);
            // Where it lands: half a unit or more inside the walls' inner faces.
            const eng::Vec3 p = rider->object().position();
            EXPECT_GT(p.y, -0.5f) << "fell off the world";
            EXPECT_GT(p.x, -13.5f);
            EXPECT_LT(p.x, 20.5f);
            EXPECT_GT(p.z, -10.5f);
            EXPECT_LT(p.z, 10.5f);
        }
    }
}

TEST_F(ShippedLevels, ASheepRunningAtTheRiverOfTheCrossingStaysOnItsBankOrOnTheBridge) {
    // Nobody can walk into the river of level 5: a sheep that ran into it could never be fetched. A
    // frightened sheep runs straight on, at the banks' walls and off the footbridge's sides.
    struct Run {
        const char* what;
        eng::Vec3 from, danger;
    };
    const Run runs[] = {
        {"west bank, at the river", {-4.2f, 0, 2}, {-6, 0, 2}},
        {"east bank, at the river", {4.2f, 0, -6}, {6, 0, -6}},
        {"east bank, slanting", {4.4f, 0, 4}, {6.5f, 0, 6}},
        {"bridge, south side", {0, 0, 8}, {0.3f, 0, 10}},
        {"bridge, north side", {-1, 0, 8}, {-1.2f, 0, 6}},
        {"bridge, slanting north", {2.8f, 0, 8.2f}, {4.2f, 0, 6.8f}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        load("level5");
        Sheep* s = all<Sheep>().front();
        s->object().setPosition(r.from + eng::Vec3(0, 0.5f, 0));
        runFor(0.5);
        s->Escape(r.danger, true, true);
        runFor(3);
        const eng::Vec3 p = s->object().position();
        // (A sheep that ran onto the ferry rides it: it is seated, not in the water.)
        const bool inRiver =
            std::abs(p.x) < 3.5f && (p.z < 7.2f || p.z > 8.8f) && s->st() != Sheep::Statut::Vehicule;
        EXPECT_FALSE(inRiver) << "ran into the river, to " << p.x << ", " << p.z;
    }
}

TEST_F(ShippedLevels, ASheepFrightenedOnTheFootbridgeRunsOffItOntoABank) {
    // The zones at the footbridge's ends frighten sheep off it, whichever way they come: one that ran
    // onto the bridge once bounced between its two ends for good, out of every chain.
    for (float x : {2.5f, -2.5f, 0.0f}) {
        SCOPED_TRACE("from x = " + std::to_string(x));
        load("level5");
        Sheep* s = all<Sheep>().front();
        s->object().setPosition({x, 0.5f, 8});
        runFor(0.5);
        s->Escape({x > 0 ? 4.6f : -4.6f, 0, 8}, true, true); // as an end's zone would
        runFor(8);
        const eng::Vec3 p = s->object().position();
        EXPECT_GT(std::abs(p.x), 3.8f) << "still on the bridge, at " << p.x << ", " << p.z;
        EXPECT_NE(s->st(), Sheep::Statut::RunAway) << "still running to and fro";
    }
}

TEST_F(ShippedLevels, AFullPenBarsItsGateAndShoosAwayASheepThatComesTooLate) {
    // A pen of one and two sheep in its send-to zone, one behind the other.
    load((test::sourceRoot() / "tests" / "levels" / "full_pen.json").string());
    auto* pen = at("Pen").getComponent<EnclosManager>();
    Sheep* first = at("Flock/First").getComponent<Sheep>();
    Sheep* second = at("Flock/Second").getComponent<Sheep>();
    EXPECT_EQ(second->st(), Sheep::Statut::GoToEnclos);
    runFor(3);
    EXPECT_EQ(pen->nbSheep, 1);
    EXPECT_EQ(first->st(), Sheep::Statut::Enclos);
    EXPECT_FALSE(shown("Pen/Entrance")) << "the send-to zone is off";
    EXPECT_TRUE(shown("Pen/GateBar"));
    EXPECT_EQ(at("Pen").getComponent<eng::AnimationController>()->currentState().name, "Full");
    EXPECT_EQ(at("Pen/Gate/Body/Art").getComponent<eng::SpriteRenderer>()->spriteName(), "gate_closed");
    EXPECT_TRUE(second->AvailableForWhitle()) << "free to be led to another pen";
    EXPECT_LT(second->object().position().z, at("Pen").position().z - 3) << "it ran off, out of the pen";
}

TEST_F(ShippedLevels, ASheepInTheGatewayWhenThePenFillsIsTurnedOutNotShutIn) {
    // The second sheep beside or close behind the first (which starts at [-0.3, 0, -0.9]): in the
    // gateway, some past the gate line, as the first is counted. A sheep shut in a full pen uncounted
    // can never be led to another pen, and the level could no longer be won.
    const std::string fixture = test::readFile(test::sourceRoot() / "tests" / "levels" / "full_pen.json");
    const std::string second = "[0.4, 0, -2.9]";
    ASSERT_NE(fixture.find(second), std::string::npos);
    const auto dir = test::tempDir("gateway_pen");
    for (const char* beside :
         {"[0.5, 0, -0.9]", "[0.6, 0, -1.0]", "[0.4, 0, -1.1]", "[0.9, 0, -1.2]", "[0.0, 0, -1.3]"}) {
        SCOPED_TRACE(std::string("second sheep at ") + beside);
        std::string text = fixture;
        text.replace(text.find(second), second.size(), beside);
        const auto file = dir / "pen.json";
        std::ofstream(file) << text;
        load(file.string());
        Sheep* s = at("Flock/Second").getComponent<Sheep>();
        runFor(4);
        EXPECT_EQ(at("Pen").getComponent<EnclosManager>()->nbSheep, 1);
        EXPECT_NE(s->st(), Sheep::Statut::Enclos);
        EXPECT_LT(s->object().position().z, at("Pen").position().z - 0.5f) << "shut in the full pen";
        EXPECT_TRUE(s->AvailableForWhitle()) << "free to be led to another pen";
    }
}

// The renderer draws sprites of one sorting order farthest first (by view depth): the open gate leaf
// must come before a sheep walking through the gateway, yet after one deep in the pen behind it, and
// stay where it was on screen.
TEST_F(ShippedLevels, TheOpenGateLeafSortsBehindASheepInTheGatewayAndInFrontOfOneDeepInThePen) {
    load("level1");
    eng::Camera* cam = eng::RenderWorld::of(*engine.scene())->mainCamera();
    ASSERT_NE(cam, nullptr);
    const eng::CameraView view = cam->view();
    auto* leaf = at("Pen/Gate/Body/Art").getComponent<eng::SpriteRenderer>();
    ASSERT_EQ(leaf->spriteName(), "gate_open");
    eng::SceneObject& sheep = at("Flock/Sheep01");
    auto* body = at("Flock/Sheep01/Visuals/Body").getComponent<eng::SpriteRenderer>();
    ASSERT_EQ(leaf->sortingOrder, body->sortingOrder) << "the depth decides";
    const eng::Vec3 gate = at("Pen/Gate").position();
    auto drawnOverLeaf = [&](float pastGate) {
        sheep.setPosition(gate + eng::Vec3(0.3f, 0, pastGate));
        return view.viewDepth(body->sortPoint()) < view.viewDepth(leaf->sortPoint());
    };
    for (float pastGate : {-1.0f, 0.0f, 0.5f, 1.0f})
        EXPECT_TRUE(drawnOverLeaf(pastGate)) << "a sheep " << pastGate << " past the gate line";
    EXPECT_FALSE(drawnOverLeaf(2.5f)) << "a sheep deep in the pen is behind the gate";

    const eng::Vec3 foot = view.worldToScreen(at("Pen/Gate/Body").position());
    const eng::Vec3 drawn = view.worldToScreen(leaf->object().position());
    EXPECT_NEAR(drawn.x, foot.x, 0.5f);
    EXPECT_NEAR(drawn.y, foot.y, 4.0f) << "the gate stays on its fence line on screen";
}

} // namespace
