// Relays, switches and delayed activation driven from level files.

#include "engine/core/LevelLoader.h"
#include "game/input/DelayStartup.h"
#include "game/input/EnableGameObjects.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Three ways of wiring objects together are exercised: timed activation, a switch that shows or
// hides a list, and a relay that forwards text as a message. Counter is the receiver that makes a
// relayed message visible. Timed activation needs running frames, so its level is loaded into the
// engine from a file; the relay level is parsed from text and only begun; the switch is built in
// code so that its fields can be changed between enablings.
struct Counter : Behaviour {
    // Messages find a method by this text, so Ping can be reached and a name not listed here
    // can't.
    static void describe(ClassBuilder<Counter>& c) { c.op("Ping", &Counter::Ping); }
    int pings = 0;
    void Ping() { ++pings; }
};
// Lets a level name "Counter" as a component type.
ENG_REGISTER(Counter)

struct GlueTest : test::EngineTest {
    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. The
    // scene is stored before it begins, and the returned reference holds until the next load
    // replaces it.
    Scene& load(const char* json) {
        std::unique_ptr<Scene> s;
        std::string err = loadSceneJson(engine, Json::parse(json), "levels/glue.json", s);
        EXPECT_EQ(err, "");
        scene = std::move(s);
        scene->begin();
        return *scene;
    }
    std::unique_ptr<Scene> scene;
};

} // namespace

TEST_F(GlueTest, DelayedActivationsAddUpFromEachPreviousOne) {
    auto dir = test::tempDir("glue");
    std::FILE* f = std::fopen((dir / "delays.json").c_str(), "w");
    std::fputs(R"({"objects": [
        {"name": "A", "active": false}, {"name": "B", "active": false}, {"name": "C", "active": false},
        {"name": "Starter", "components": [{"type": "DelayStartup", "fields": {"objs": [
            {"obj": "A", "timeDelay": 1}, {"obj": "B", "timeDelay": 1}, {"obj": "C", "timeDelay": 2}]}}]}]})",
               f);
    // Closing flushes the buffered text, so it must come before the load reads the file.
    std::fclose(f);
    ASSERT_EQ(engine.loadSceneNow((dir / "delays.json").string()), "");
    Scene& s = *engine.scene();
    std::map<std::string, double> shownAt;
    // Five seconds leave room for the last activation, due just after 4 s. Only the first frame in
    // which an object is active gets recorded.
    while (engine.time().sinceSceneLoad() < 5) {
        engine.frame(1.0f / 60);
        for (const char* n : {"A", "B", "C"})
            if (s.find(n)->activeSelf() && !shownAt.count(n)) shownAt[n] = engine.time().sinceSceneLoad();
    }
    // The routine starts with the first frame (1/60 s after the load).
    EXPECT_NEAR(shownAt["A"], 1 + 1.0 / 60, 1e-4);
    EXPECT_NEAR(shownAt["B"], 2 + 1.0 / 60, 1e-4);
    // The delays add up to 1 + 1 + 2 = 4; delays all counted from the start would show C at 2.
    EXPECT_NEAR(shownAt["C"], 4 + 1.0 / 60, 1e-4);
}

TEST_F(GlueTest, ASwitchInReverseOnStartHidesItsObjectsWheneverItIsEnabled) {
    Scene& s = engine.newScene("switch");
    SceneObject* a = s.createObject("A");
    SceneObject* holder = s.createObject("Holder");
    // Kept inactive while the fields are filled in, so the first enabling already sees the list
    // and both flags.
    holder->setActive(false);
    auto* sw = holder->addComponent<EnableGameObjects>();
    // The empty second entry checks that the list may hold a reference to nothing.
    sw->myObj = {Ref<SceneObject>(a), Ref<SceneObject>()};
    sw->isreverse = true;
    sw->onStart = true;
    holder->setActive(true);
    EXPECT_FALSE(a->activeSelf());
    a->setActive(true);
    sw->setEnabled(false);
    sw->setEnabled(true);
    EXPECT_FALSE(a->activeSelf()) << "every enabling acts again";
    a->setActive(true);
    // With onStart off, enabling must leave A alone; only the message still hides it.
    sw->onStart = false;
    sw->setEnabled(false);
    sw->setEnabled(true);
    EXPECT_TRUE(a->activeSelf());
    // sendMessage returns how many receivers handled the message: none on A, one on the holder.
    EXPECT_EQ(a->sendMessage("myAciton"), 0) << "the operation lives on the switch's object";
    EXPECT_EQ(holder->sendMessage("myAciton"), 1);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(GlueTest, SendRelaysItsTextAsAMessageToTheTarget) {
    Scene& s = load(R"({"objects": [
        {"name": "Bell", "components": [{"type": "Counter"}]},
        {"name": "Relay", "components": [{"type": "SendMessage", "fields": {"target": "Bell"}}]}]})");
    s.find("Relay")->sendMessage("Send", std::string("Ping"));
    s.find("Relay")->sendMessage("Send", std::string("Ping"));
    EXPECT_EQ(s.find("Bell")->getComponent<Counter>()->pings, 2);
    // Counter has no such operation, so the relay's failure must name the text that found no
    // receiver.
    s.find("Relay")->sendMessage("Send", std::string("Pong"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Pong"), std::string::npos);
}
