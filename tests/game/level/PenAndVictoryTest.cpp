// Pens count the sheep that leave their gate on the inner side; the victory comes with the last full pen.

#include "engine/core/LevelLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "game/HerdingFixture.h"
#include "game/level/EnclosManager.h"
#include "game/level/LevelFinishGlobal.h"
#include "game/level/VictoryManager.h"

using namespace herdtest;

namespace {

// Checks how EnclosManager counts sheep, how VictoryManager reacts to full pens, and which field
// values are refused at load. The fixture sets up a hidden victory object and a manager for level
// 2; pen() adds pens with ten icons, and leave() reports a sheep leaving the gate. Tests add their
// pens and sheep, step once so that the behaviours start, and only then call leave(). Wins go to
// the process-wide LevelFinishGlobal, so it is reset before and after each test.
class Pens : public HerdingTest {
protected:
    Pens() {
        LevelFinishGlobal::resetForTests();
        meadow();
        onIcon = std::make_shared<eng::Sprite>();
        onIcon->name = "on";
        offIcon = std::make_shared<eng::Sprite>();
        offIcon->name = "off";
        victory = scene->createObject("Victory");
        // The victory object starts hidden, so finding it active later can only mean that the
        // manager showed it.
        victory->setActive(false);
        manager = scene->createObject("Level")->addComponent<VictoryManager>();
        manager->target = victory;
        manager->currentLevel = 2;
    }
    ~Pens() override { LevelFinishGlobal::resetForTests(); }

    // A pen at z = `z` whose counter has ten icons.
    EnclosManager* pen(float z, int capacity) {
        eng::SceneObject* o = scene->createObject("Pen");
        o->setPosition({0, 0, z});
        auto* e = o->addComponent<EnclosManager>();
        e->on = onIcon;
        e->off = offIcon;
        e->max = capacity;
        for (int i = 0; i < 10; ++i)
            e->sprites.emplace_back(scene->createObject("Icon", o)->addComponent<eng::SpriteRenderer>());
        return e;
    }
    // The sheep leaves the gate zone at world z.
    void leave(EnclosManager* e, Sheep* s, float z) {
        // The position is set first because the pen judges the side from where the sheep is at the
        // moment of the exit. The handler is called directly, so no physics step is needed to
        // produce the event.
        s->object().setPosition({0, 0, z});
        e->onTriggerExit(*s->object().getComponent<eng::SphereCollider>());
    }
    // One character per icon, read from the sprite's name: "#" for a counted sheep and "." for the
    // rest.
    std::string icons(EnclosManager* e) {
        std::string out;
        for (auto& r : e->sprites)
            out += r->spriteName() == "on" ? '#' : '.';
        return out;
    }

    std::shared_ptr<eng::Sprite> onIcon, offIcon;
    eng::SceneObject* victory;
    VictoryManager* manager;
};

} // namespace

TEST_F(Pens, OnlyASheepLeavingTowardsTheInsideIsCountedAndOnlyOnce) {
    EnclosManager* e = pen(5, 3);
    Sheep* a = sheep("A", {0, 0, 0});
    step();
    // The counter starts with its ten icons all off, although this pen takes only 3 sheep.
    EXPECT_EQ(icons(e), "..........");
    leave(e, a, 4.5f); // out of the gate towards the field
    EXPECT_EQ(e->nbSheep, 0);
    EXPECT_NE(a->st(), Statut::Enclos);
    // The inner side is the one beyond the pen's own z: with the pen at 5, leaving at 4.5 is
    // outside and at 5.5 inside.
    leave(e, a, 5.5f);
    leave(e, a, 5.6f); // crossing in again
    // The second exit on the inner side is ignored because the sheep is already in the Enclos
    // state, so one sheep cannot fill a pen alone.
    EXPECT_EQ(e->nbSheep, 1);
    EXPECT_EQ(a->st(), Statut::Enclos);
    EXPECT_EQ(icons(e), "#.........");
    // A counted sheep refuses any later state, which keeps it from being herded out and counted
    // again.
    a->setSt(Statut::Waiting);
    EXPECT_EQ(a->st(), Statut::Enclos) << "final";
}

TEST_F(Pens, TheLevelIsRecordedAtTheFirstFullPenAndWonWithTheLast) {
    EnclosManager* first = pen(5, 2);
    EnclosManager* second = pen(-20, 1);
    std::vector<Sheep*> flock;
    // Four sheep for three places: two fill the first pen, one is turned away and the last fills
    // the second.
    for (int i = 0; i < 4; ++i)
        flock.push_back(sheep("S" + std::to_string(i), {float(i), 0, 0}));
    step();
    // Fatal on purpose: the counts below mean nothing unless the manager knows both pens after
    // this step.
    ASSERT_EQ(manager->enclos.size(), 2u);
    leave(first, flock[0], 6);
    leave(first, flock[1], 6);
    // dispo holds the pens still to be filled: it was 2 and one is now full.
    EXPECT_EQ(manager->dispo, 1);
    EXPECT_TRUE(LevelFinishGlobal::st().isLevelFinish[2]) << "recorded as soon as one pen is full";
    EXPECT_FALSE(victory->activeSelf());
    leave(first, flock[2], 6);
    EXPECT_EQ(first->nbSheep, 2) << "a full pen ignores further sheep";
    // The sheep turned away keeps its ordinary state, so it can still be led to another pen.
    EXPECT_NE(flock[2]->st(), Statut::Enclos);
    // The side is relative to each pen: -19 is beyond this pen's z of -20, so it counts as inside.
    leave(second, flock[3], -19);
    EXPECT_TRUE(victory->activeSelf());
    EXPECT_EQ(LevelFinishGlobal::st().lastLevel, 2);
}

TEST_F(Pens, LimitsAreCheckedWhenTheLevelLoads) {
    struct Case {
        const char* fields;
        const char* error;
    };
    // "A" has a SpriteRenderer of its own, so the three references are valid and only their number
    // is wrong.
    const Case cases[] = {
        {R"({"sprites": ["A", "A", "A"]})", "sprites holds 3 icon renderers, expected at least 10"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<eng::Scene> s;
        eng::Json level = eng::Json::parse(std::string(R"({"objects": [{"name": "A", "components": [
            {"type": "SpriteRenderer"}, {"type": "EnclosManager", "fields": )") +
                                           c.fields + "}]}]}");
        std::string err = eng::loadSceneJson(engine, level, "levels/pen.json", s);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    std::unique_ptr<eng::Scene> s;
    std::string err = eng::loadSceneJson(
        engine,
        eng::Json::parse(
            R"({"objects": [{"name": "V", "components": [{"type": "VictoryManager", "fields": {"currentLevel": 5}}]}]})"),
        "levels/v.json", s);
    // Five is the first value past the registry's five flags, numbered 0 to 4, and the message
    // repeats the refused number.
    EXPECT_NE(err.find("currentLevel must be 0 to 4, got 5"), std::string::npos) << err;
}
