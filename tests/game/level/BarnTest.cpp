// The barn: two random sheep at the start, three display spots and a queue behind them, sheep added by
// the name of an eaten one, and openings that let the front sheep out and move the others up.

#include "engine/core/LevelLoader.h"
#include "game/HerdingFixture.h"
#include "game/level/BarnManager.h"

#include <fstream>

using namespace herdtest;

namespace {

// Drives a real BarnManager in a physics scene built from sheep templates written to a temporary
// asset folder. The constructor writes those templates, barn() places a barn with three spots and
// steps once so that it has started, and held() and spots() read the result back from the children
// of the spots. The tests then call AddSheep and OnOpen directly and compare the display with
// nbSheep and _futureSheeps. The last test skips this setup and loads barns from level JSON to
// check the load errors.
class Barn : public HerdingTest {
protected:
    Barn() {
        meadow();
        auto dir = test::tempDir("barn-kinds");
        // An ofstream does not create missing folders, so the folder must exist before the
        // templates are written or they would silently be lost.
        std::filesystem::create_directories(dir / "templates");
        // Sheep kinds as the game's templates make them: the second child shows a held sheep.
        for (auto [file, name] :
             {std::pair{"kind_white", "White"}, {"kind_black", "Black"}, {"kind_twin", "White"}})
            std::ofstream(dir / "templates" / (std::string(file) + ".json"))
                << R"({"name": ")" << name << R"(",
                "tag": "Sheep", "layer": "Sheep",
                "components": [{"type": "SphereCollider", "fields": {"radius": 0.35, "center": [0, 0.35, 0]}},
                               {"type": "PhysicsBody", "fields": {"mass": 120, "useGravity": false}},
                               {"type": "Sheep", "fields": {"animator": "Visuals"}}],
                "children": [{"name": "Visuals", "components": [{"type": "AnimationController", "fields": {"controller": "kind"}}]},
                             {"name": "Held", "active": false}]})";
        std::filesystem::create_directories(dir / "animations");
        std::ofstream(dir / "animations" / "kind.json") << R"({"kind": "animator",
            "parameters": [{"name": "speed", "type": "float"}],
            "layers": [{"name": "Base", "default": "Static", "states": [{"name": "Static", "loop": true}]}]})";
        // The folder goes to the front of the list, ahead of the ones already there, and must be
        // in place before barn() asks for a template by its bare name.
        engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    }

    // The order of kinds matters: the position of a kind in this list is the number that
    // _futureSheeps stores for a waiting sheep.
    BarnManager* barn(std::vector<std::string> kinds) {
        eng::SceneObject* o = scene->createObject("Barn");
        // Away from the origin, local and world positions differ, so the position checks below
        // would notice one being used for the other.
        o->setPosition({5, 0, 10});
        std::vector<eng::Ref<eng::SceneObject>> spots;
        for (int i = 0; i < 3; ++i) {
            eng::SceneObject* s = scene->createObject("Spot" + std::to_string(i), o);
            // The spots stand at x -1, 0 and 1 from the barn, which puts them at world x 4, 5 and
            // 6, y 0.1, z 10.5.
            s->setLocalPosition({float(i) - 1, 0.1f, 0.5f});
            spots.emplace_back(s);
        }
        auto* b = o->addComponent<BarnManager>();
        b->hotSpots = spots;
        for (auto& k : kinds)
            b->sheepPrefabs.push_back(engine.assets().get<eng::Template>(k));
        b->sheepEjection = {0, 100, -200};
        // The spots and templates must be set before this step, because the two opening sheep are
        // made during it.
        step();
        return b;
    }
    // A held sheep is the first child of its spot, so this relies on nothing else being parented
    // there. An empty spot gives null; spot must be 0 to 2.
    eng::SceneObject* held(BarnManager* b, int spot) {
        eng::SceneObject* s = b->hotSpots[size_t(spot)].get();
        return s->childCount() ? s->child(0) : nullptr;
    }
    // One letter per spot, so "WB." means a White, a Black and an empty third spot.
    std::string spots(BarnManager* b) {
        std::string out;
        for (int i = 0; i < 3; ++i)
            out += held(b, i) ? held(b, i)->name().substr(0, 1) : ".";
        return out;
    }
};

void expectHeld(eng::SceneObject* s) {
    // A fatal assertion leaves only this helper, which keeps the lines below from using null; the
    // calling test carries on.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->getComponent<Sheep>()->enabled());
    EXPECT_FALSE(s->getComponent<eng::SphereCollider>()->enabled());
    EXPECT_TRUE(s->getComponent<eng::PhysicsBody>()->isKinematic());
    EXPECT_TRUE(s->child(1)->activeSelf()) << "what shows a held sheep";
    EXPECT_FALSE(s->child(0)->activeSelf()) << "the sheep's own pictures hide while it is disabled";
}

} // namespace

TEST_F(Barn, AFreshBarnShowsTwoSheepOnTheFirstSpotsWithAnEmptyQueue) {
    BarnManager* b = barn({"kind_white", "kind_black"});
    EXPECT_EQ(BarnManager::instance.get(), b);
    EXPECT_EQ(b->nbSheep, 2);
    EXPECT_TRUE(b->_futureSheeps.empty());
    // The two kinds are picked at random, so only the held state is checked here and not the
    // names.
    expectHeld(held(b, 0));
    expectHeld(held(b, 1));
    EXPECT_EQ(held(b, 2), nullptr);
    EXPECT_EQ(held(b, 0)->position(), b->hotSpots[0]->position());
    EXPECT_TRUE(held(b, 0)->compareTag("Sheep"));
    step(30);
    EXPECT_EQ(held(b, 0)->position(), b->hotSpots[0]->position()) << "held sheep stay put";
}

TEST_F(Barn, SheepBeyondThreeWaitAndOpeningsReleaseThemInSpotOrder) {
    BarnManager* b = barn({"kind_white", "kind_black"});
    eng::SceneObject* first = held(b, 0);
    eng::SceneObject* second = held(b, 1);
    b->AddSheep("Black (3)");
    // Starting with a std::string makes the plus signs join text; two bare chars would be added as
    // numbers.
    EXPECT_EQ(spots(b), std::string(1, first->name()[0]) + second->name()[0] + "B");
    EXPECT_FALSE(logged("Barn is full"));
    eng::SceneObject* third = held(b, 2);
    expectHeld(third);
    b->AddSheep("White 7");
    EXPECT_TRUE(logged("Barn is full"));
    EXPECT_TRUE(logged("Add White in Bran."));
    // nbSheep counts shown and waiting sheep together: three on the spots plus one in the queue.
    EXPECT_EQ(b->nbSheep, 4);
    EXPECT_EQ(b->_futureSheeps, (std::vector<int32_t>{0})) << "the fourth waits (the third is shown)";
    b->AddSheep("Black");
    EXPECT_EQ(b->nbSheep, 5);
    EXPECT_EQ(b->_futureSheeps, (std::vector<int32_t>{0, 1}));

    // Each opening lets out spot 0, moves the others up, and refills spot 2 while three or more remain.
    const eng::Vec3 door = b->object().position() + eng::Vec3(0, 2, -1.5f);
    b->OnOpen();
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->position(), door);
    EXPECT_TRUE(eng::sameRotation(first->rotation(), glm::identity<eng::Quat>()));
    // The sheep keep their identity when they move up: the same objects are now under the next
    // spots, not fresh copies.
    EXPECT_EQ(held(b, 0), second);
    EXPECT_EQ(held(b, 1), third);
    EXPECT_EQ(held(b, 2)->name(), "White") << "the oldest waiting sheep";
    // The refill only moves a sheep from the queue to a spot, so the total drops by one for the
    // sheep let out, from 5 to 4.
    EXPECT_EQ(b->nbSheep, 4);
    EXPECT_EQ(b->_futureSheeps, (std::vector<int32_t>{1}));
    Sheep* out = first->getComponent<Sheep>();
    EXPECT_TRUE(out->enabled());
    EXPECT_TRUE(first->getComponent<eng::SphereCollider>()->enabled());
    EXPECT_FALSE(first->getComponent<eng::PhysicsBody>()->isKinematic());
    // Parent, place and enabled components are right straight after OnOpen, but the push shows in
    // the velocity only once physics has stepped.
    step();
    // The template's mass is 120, so a push divided by mass would give only about -1.67 × kStep
    // and fail here.
    EXPECT_NEAR(first->getComponent<eng::PhysicsBody>()->velocity().z, -200 * kStep, 0.05f)
        << "pushed out by sheepEjection × the step, whatever its mass";
    EXPECT_LT(first->position().z, door.z);
    EXPECT_EQ(out->st(), Statut::Waiting) << "an ordinary sheep again";
    EXPECT_TRUE(first->child(0)->activeSelf());
    EXPECT_FALSE(first->child(1)->activeSelf()) << "its barn picture does not ride along";

    // A sheep moved up keeps its place in the world at first, then walks up to its spot.
    EXPECT_NE(second->position(), b->hotSpots[0]->position());
    step(60);
    // The comparison is exact: the walk must end on the spot itself, not merely near it.
    EXPECT_EQ(second->position(), b->hotSpots[0]->position());

    b->OnOpen();
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(held(b, 0), third);
    EXPECT_EQ(held(b, 2)->name(), "Black");
    EXPECT_TRUE(b->_futureSheeps.empty());
    EXPECT_EQ(b->nbSheep, 3);
    b->OnOpen();
    EXPECT_EQ(b->nbSheep, 2);
    // Before this opening the spots held Black, White, Black; the front one left and the other two
    // moved up, which gives "WB.".
    EXPECT_EQ(spots(b), "WB.") << "two left: nothing to refill";
    b->OnOpen();
    b->OnOpen();
    EXPECT_EQ(b->nbSheep, 0);
    EXPECT_EQ(spots(b), "...");
    // Opening an empty barn must not take the count to -1 or touch a missing front sheep.
    b->OnOpen();
    EXPECT_EQ(b->nbSheep, 0) << "an empty barn does nothing";
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Barn, ANameIsCutToItsKindAndTheFirstTemplateOfThatNameIsUsed) {
    struct Case {
        const char* name;
        const char* kind;
    };
    // A space is looked for first and the bracket counts only when there is none: "Whi(te 2" is
    // cut at the space and keeps its bracket, while "White(2)" is cut at the bracket. A leading
    // space or bracket leaves an empty name.
    for (Case c : {Case{"White", "White"}, Case{"White 12", "White"}, Case{"White(2)", "White"},
                   Case{"White (2)", "White"}, Case{"Wh ite(2)", "Wh"}, Case{"Whi(te 2", "Whi(te"},
                   Case{"(2)", ""}, Case{" White", ""}})
        EXPECT_EQ(BarnManager::cutName(c.name), c.kind) << c.name;

    // Two templates share the name White, at 1 and 2, so the number queued below tells which one
    // was chosen.
    BarnManager* b = barn({"kind_black", "kind_white", "kind_twin"});
    b->AddSheep("White (4)");
    EXPECT_EQ(held(b, 2)->name(), "White");
    b->AddSheep("White 5");
    EXPECT_EQ(b->_futureSheeps, (std::vector<int32_t>{1})) << "the first template named White";

    b->AddSheep("white (6)");
    EXPECT_TRUE(loggedError("Can't find white")) << "names match exactly";
    b->AddSheep("Wh ite");
    EXPECT_TRUE(loggedError("Can't find Wh"));
    // Two opening sheep and two known names make 4; the names that matched nothing changed neither
    // the count nor the queue.
    EXPECT_EQ(b->nbSheep, 4);
    EXPECT_EQ(b->_futureSheeps.size(), 1u);
}

TEST_F(Barn, ALevelNeedsATemplateAndExactlyThreeSpots) {
    // Both arguments are pasted in as raw JSON, which lets a case pass null or an empty list. The
    // barn has four children so that the four-spot case names real objects and fails on the count
    // alone.
    auto level = [](const std::string& spots, const std::string& kinds) {
        return eng::Json::parse(R"({"objects": [{"name": "Barn", "components": [{"type": "BarnManager",
            "fields": {"hotSpots": )" +
                                spots + R"(, "sheepPrefabs": )" + kinds + R"(}}],
            "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}]})");
    };
    struct Case {
        std::string spots, kinds, error;
    };
    for (const Case& c :
         {Case{R"(["Barn/A", "Barn/B"])", R"(["kind_white"])", "expected exactly 3"},
          Case{R"(["Barn/A", "Barn/B", "Barn/C", "Barn/D"])", R"(["kind_white"])", "expected exactly 3"},
          Case{R"(["Barn/A", null, "Barn/C"])", R"(["kind_white"])", "hotSpots[1]"},
          Case{R"(["Barn/A", "Barn/B", "Barn/C"])", "[]", "at least one sheep template"},
          Case{R"(["Barn/A", "Barn/B", "Barn/C"])", R"(["kind_white"])", ""}}) {
        std::unique_ptr<eng::Scene> s;
        std::string err = eng::loadSceneJson(engine, level(c.spots, c.kinds), "levels/barn.json", s);
        // An empty error marks the one valid level, which shows that the refusals come from the
        // changed field and not from the rest of the JSON.
        if (c.error.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find("levels/barn.json: object \"Barn\": component BarnManager: "),
                      std::string::npos)
                << err;
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        }
    }
}
