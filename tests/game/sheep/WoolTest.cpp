// Paint zones and the colour-mixing table: what wool a sheep comes out with, pending dyes, zones that
// wait for their second enabling.

#include "engine/anim/AnimTestKit.h"
#include "engine/render/SpriteRenderer.h"
#include "game/HerdingFixture.h"
#include "game/sheep/ChangeWhool.h"
#include "game/sheep/Shave.h"
#include "game/sheep/SheepShortCut.h"
#include "game/sheep/SpeedModificator.h"
#include "game/sheep/Speedwalk.h"
#include "game/sheep/WhoolDB.h"

using namespace herdtest;

namespace {

// Makes a new sprite on each call, with nothing but a name. A sheep's "wool_yellow" and the
// table's are therefore different objects, and a mixing rule can match them only by name.
std::shared_ptr<eng::Sprite> wool(const std::string& name) {
    auto s = std::make_shared<eng::Sprite>();
    s->name = name;
    return s;
}

// Builds dyeable sheep, a mixing table and paint zones for the tests below. Many tests put the
// paint zone at (20, 0, 20), away from the sheep, and call its trigger handler themselves, so a
// sheep is dyed exactly when the test says so.
class Wool : public HerdingTest {
protected:
    Wool() { meadow(); }

    // A sheep with a wool renderer showing `start` and a wool-change sound.
    Sheep* dyeable(const std::string& name, const Vec3& at, const std::string& start) {
        Sheep* s = sheep(name, at);
        // The wool hangs under the sheep's first child, which holds its visuals, so hiding that
        // child hides the wool too.
        eng::SceneObject* w = scene->createObject("Wool", s->object().child(0));
        auto* r = w->addComponent<eng::SpriteRenderer>();
        r->setSprite(wool(start));
        s->whool = r;
        s->soundWhoolChange = clip("dye");
        s->nextMovement = 1e9; // stays put
        return s;
    }
    // Rows read: wool worn, paint applied, wool that results. The result of the first row is the
    // wool worn in the second, so two passes through blue turn yellow into green and then teal. A
    // test that does not call this has no table in its scene.
    WhoolDB* table() {
        auto* db = scene->createObject("Paints")->addComponent<WhoolDB>();
        db->db = {{wool("wool_yellow"), blue, wool("wool_green")},
                  {wool("wool_green"), blue, wool("wool_teal")}};
        return db;
    }
    // A paint zone of radius 1; it comes to life after `setup` has set its fields.
    ChangeWhool* paint(const Vec3& at, const std::shared_ptr<eng::Sprite>& p,
                       const std::function<void(ChangeWhool&)>& setup = {}) {
        eng::SceneObject* z = scene->createObject("Paint");
        // Created inactive so that the component does not come to life before its paint and the
        // settings from `setup` are in place. Activating it is the last step and counts as the
        // zone's first enabling, which matters to zones that wait for their second.
        z->setActive(false);
        z->setPosition(at);
        z->setLayer(engine.settings().layer("Zones"));
        z->addComponent<eng::SphereCollider>()->setRadius(1);
        auto* c = z->addComponent<ChangeWhool>();
        c->whool = p;
        if (setup) setup(*c);
        z->setActive(true);
        return c;
    }
    eng::Collider& colliderOf(Sheep* s) { return *s->object().getComponent<eng::SphereCollider>(); }
    // Counts the dye sounds played so far in the test, not since the last call.
    int dyeSounds() const {
        auto shots = oneShots();
        return int(std::count(shots.begin(), shots.end(), "dye"));
    }
    float upwardSpeed(Sheep* s) { return s->object().getComponent<eng::PhysicsBody>()->velocity().y; }

    std::shared_ptr<eng::Sprite> blue = wool("wool_blue");
};

// Dyes its sheep blue as soon as it starts: a level's own start-up work that dyes early.
struct DyeOnStart : eng::Behaviour {
    // The field names given here are the keys a level file uses, and the registration below lets
    // it name the type. The start-up test relies on both.
    static void describe(eng::ClassBuilder<DyeOnStart>& c) {
        c.field("sheep", &DyeOnStart::sheep);
        c.field("paint", &DyeOnStart::paint);
    }
    eng::Ref<Sheep> sheep;
    std::shared_ptr<eng::Sprite> paint;
    void onStart() override { sheep->ApplyNewWhool(paint); }
};
ENG_REGISTER(DyeOnStart)

} // namespace

TEST_F(Wool, MixingRulesDecideTheWoolAndWithoutARuleThePaintCoversIt) {
    table();
    Sheep* yellow = dyeable("Yellow", {0, 0, 0}, "wool_yellow");
    Sheep* red = dyeable("Red", {4, 0, 0}, "wool_red");
    ChangeWhool* zone = paint({20, 0, 20}, blue);
    step();
    zone->onTriggerEnter(colliderOf(yellow));
    EXPECT_EQ(yellow->GetCurrentWhool(), "wool_green");
    EXPECT_EQ(dyeSounds(), 1);
    // The same zone again: the rule is looked up with the wool worn now, green, not with the
    // yellow the sheep arrived in.
    zone->onTriggerEnter(colliderOf(yellow));
    EXPECT_EQ(yellow->GetCurrentWhool(), "wool_teal") << "green and blue make teal";
    zone->onTriggerEnter(colliderOf(red));
    EXPECT_EQ(red->GetCurrentWhool(), "wool_blue") << "no rule: the paint itself";
    // The hop shows in the body's velocity only after an update.
    step();
    EXPECT_GT(upwardSpeed(red), 1.0f) << "a dyed sheep hops";
}

TEST_F(Wool, WithoutATableThePaintCoversTheWool) {
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_yellow");
    // Yellow and blue would make green by the usual table, so plain blue shows that the paint was
    // used unmixed.
    ChangeWhool* zone = paint({20, 0, 20}, blue);
    step();
    zone->onTriggerEnter(colliderOf(s));
    EXPECT_EQ(s->GetCurrentWhool(), "wool_blue");
}

TEST_F(Wool, ASheepAlreadyWearingThePaintPassesWithoutChangeMessageOrAnimation) {
    table();
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_blue");
    ChangeWhool* zone = paint({20, 0, 20}, blue);
    // The zone is set up to send a message and play an animation as well, so the first pass shows
    // that matching wool holds back those along with the dye.
    zone->preventSpamIfWhoolIsTheSame = true;
    zone->callMethodeOnSheepOnEnter = true;
    zone->methodeToCallOnSheep = "Eat";
    zone->playAnimationOnEnter = true;
    zone->animatorTarget = s->animator;
    zone->animationToPlay = "Eating";
    step();
    zone->onTriggerEnter(colliderOf(s));
    step();
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_EQ(dyeSounds(), 0);
    EXPECT_FALSE(s->animator->currentState().is("Eating"));

    // The same zone with a different wool: the dye and the message now go through, which proves
    // that the silence above came from the matching wool and not from a wrong setup.
    s->whool->setSprite(wool("wool_yellow"));
    zone->onTriggerEnter(colliderOf(s));
    EXPECT_EQ(s->GetCurrentWhool(), "wool_green");
    EXPECT_EQ(s->st(), Statut::Eating) << "the message reached the sheep";
}

TEST_F(Wool, AMessageToTheZonesTargetNeedsAReceiver) {
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_white");
    ChangeWhool* zone = paint({20, 0, 20}, blue);
    zone->callMethodeOnTargetWhenSheepOnEnter = true;
    // No component answers to this name, so sending it logs one error. The dye is applied all the
    // same.
    zone->methodeToCallOnTarget = "NoSuchThing";
    zone->target = scene->createObject("Tree");
    step();
    zone->onTriggerEnter(colliderOf(s));
    EXPECT_EQ(s->GetCurrentWhool(), "wool_blue");
    EXPECT_EQ(errors().size(), 1u);
    // The error count doubles as a probe: had the zone reacted to the wolf, the unanswered message
    // would have logged a second error.
    zone->onTriggerEnter(*scene->createObject("Wolf")->addComponent<eng::SphereCollider>());
    EXPECT_EQ(errors().size(), 1u) << "what is not a sheep does nothing";
}

TEST_F(Wool, ADelayedDyeWaitsForItsCallAndIsAppliedOnce) {
    table();
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_yellow");
    ChangeWhool* zone = paint({20, 0, 20}, blue);
    zone->isWhoolDelay = true;
    step();
    zone->onTriggerEnter(colliderOf(s));
    step();
    EXPECT_EQ(s->GetCurrentWhool(), "wool_yellow");
    EXPECT_NEAR(upwardSpeed(s), 0, 0.5f) << "no hop yet";
    // The mix is worked out on entering, so what waits is the resulting green and not the blue
    // paint.
    ASSERT_TRUE(s->tmpWhool);
    EXPECT_EQ(s->tmpWhool->name, "wool_green");
    // Called by name, the way data refers to operations; an empty string means the call succeeded.
    // The direct call after it must change nothing, because applying the wool clears what was
    // pending.
    EXPECT_EQ(eng::callOperation(*s, "ApplyDelayWhool"), "");
    s->ApplyDelayWhool();
    EXPECT_EQ(s->GetCurrentWhool(), "wool_green");
    EXPECT_EQ(dyeSounds(), 1) << "the second call finds nothing pending";
    EXPECT_FALSE(s->tmpWhool);
}

TEST_F(Wool, AZoneThatWaitsForItsSecondEnablingDyesOnlyThen) {
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_white");
    // This zone lies on the sheep and no handler is called by hand, so the dye has to come from
    // real contact in the physics steps.
    ChangeWhool* zone = paint({0, 0, 0}, blue, [](ChangeWhool& z) { z.triggerAfterSecondEnable = true; });
    step(5);
    EXPECT_EQ(s->GetCurrentWhool(), "wool_white") << "switched off at its first enabling";
    // `paint` used up the first enabling when it activated the object. Turning the component off
    // and on again makes the second.
    zone->setEnabled(false);
    zone->setEnabled(true);
    step(5);
    EXPECT_EQ(s->GetCurrentWhool(), "wool_blue");
    EXPECT_TRUE(zone->pSphere->isTrigger());
}

TEST_F(Wool, TheMixingTableIsReadyBeforeAnythingListedBeforeItDyesASheep) {
    // The sheep is dyed at start-up by something listed before the table.
    const char* level = R"({"objects": [
        {"name": "Sheep", "tag": "Sheep", "layer": "Sheep", "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.35}}, {"type": "PhysicsBody", "fields": {"mass": 120}},
            {"type": "Sheep", "fields": {"whool": "Sheep/Wool"}}],
         "children": [{"name": "Wool", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "wool_yellow"}}]}]},
        {"name": "Early", "components": [{"type": "DyeOnStart", "fields": {"sheep": "Sheep", "paint": "wool_blue"}}]},
        {"name": "Paints", "components": [{"type": "WhoolDB", "fields": {"db": [
            {"WhoolCurrentID": "wool_yellow", "NewWhoolID": "wool_blue", "WhoolResultID": "wool_green"}]}}]}]})";
    // The level names its sprites, so they must be known to the engine before it is loaded.
    for (const char* n : {"wool_yellow", "wool_blue", "wool_green"})
        animtest::addSprite(engine, n);
    auto file = test::tempDir("paint") / "paint.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(level, f);
    std::fclose(f);
    ASSERT_EQ(engine.loadSceneNow(file.string()), "");
    step();
    // Green is the proof: without a ready table the early dye would have covered the yellow with
    // plain blue. The sheep is looked up through the engine because the loaded level is a
    // different scene from the one the fixture made.
    EXPECT_EQ(engine.scene()->find("Sheep")->getComponent<Sheep>()->GetCurrentWhool(), "wool_green");
}

namespace {

// A shearing house at the origin: its working animation lasts one second and lets the sheep out at
// its end; sheep come out at (5, 0, 0); a speed walk brings them in.
class Shearing : public Wool {
protected:
    Shearing() {
        eng::SceneObject* h = scene->createObject("House");
        h->setPosition({0, 0, 10});
        auto* anim = h->addComponent<eng::AnimationController>();
        // The event at 1 s is what calls `ReleaseSheep` on the house, and the transition then
        // returns it to Idle, ready to work again. One piece of work takes 50 steps, which the
        // step counts in the tests are built around.
        anim->setController(controller(R"({"kind": "animator", "layers": [{"name": "Base", "default": "Idle",
            "states": [{"name": "Idle", "loop": true},
                       {"name": "TrimmerHouse_Working", "length": 1, "events": [{"time": 1, "call": "ReleaseSheep"}]}],
            "transitions": [{"from": "TrimmerHouse_Working", "to": "Idle", "exitTime": 1}]}]})"));
        house = h->addComponent<Shave>();
        house->toShave = anim;
        house->hotspotOut = scene->createObject("Out");
        house->hotspotOut->setPosition({5, 0, 10});
        house->whiteSheep = wool("wool_white");
        house->blackSheep = wool("wool_black");
        walk = scene->createObject("Walk")->addComponent<Speedwalk>();
        // The walk must not push the sheep. It is here so that the house has something to take
        // them off.
        walk->speed = 0;
        house->speedWalk = walk;
    }
    // The sheep rides the walk into the house.
    void arrive(Sheep* s) {
        walk->onTriggerEnter(colliderOf(s));
        house->onTriggerStay(colliderOf(s));
    }
    // The house hides a sheep by deactivating its whole object.
    bool inside(Sheep* s) { return !s->object().activeSelf(); }
    // Being visible is not enough: the sheep must be past the way out at x = 5, near its line z =
    // 10, and have its collider and gravity back, so that it can live in the meadow again.
    bool thrownOut(Sheep* s) {
        const Vec3 p = s->object().position();
        return !inside(s) && p.x > 5 && std::abs(p.z - 10) < 2 && colliderOf(s).enabled() &&
               s->rigidbody->useGravity();
    }

    Shave* house = nullptr;
    Speedwalk* walk = nullptr;
};

} // namespace

TEST_F(Shearing, APlainSheepPassesAtOnceADyedOneWaitsForTheEndOfTheWork) {
    Sheep* plain = dyeable("Plain", {0, 0, 10}, "wool_white");
    Sheep* dyed = dyeable("Dyed", {0, 0, 10}, "wool_teal");
    Sheep* black = dyeable("Black", {0, 0, 10}, "wool_purple");
    black->sheepColor = Sheep::SheepColor::Black;
    step();
    arrive(plain);
    EXPECT_FALSE(walk->ForceReleaseObject(&plain->object())) << "taken off the walk";
    // 0.2 s is far less than the one second of work, so a plain sheep cannot have waited for the
    // animation.
    step(10);
    EXPECT_TRUE(thrownOut(plain));
    EXPECT_EQ(plain->GetCurrentWhool(), "wool_white");

    arrive(dyed);
    // Half way through the work at 0.5 s; the next 40 steps bring it to 1.3 s, past the release at
    // 1 s.
    step(25);
    EXPECT_TRUE(inside(dyed)) << "hidden while the house works";
    EXPECT_TRUE(house->toShave->currentState().is("TrimmerHouse_Working"));
    step(40);
    EXPECT_TRUE(thrownOut(dyed));
    EXPECT_EQ(dyed->GetCurrentWhool(), "wool_white") << "its natural wool";
    EXPECT_TRUE(dyed->object().child(0)->activeSelf()) << "its visuals show again";

    // Purple wool on a sheep marked black: the wool it comes out with follows `sheepColor`, not
    // the dye or a fixed white.
    arrive(black);
    step(60);
    EXPECT_TRUE(thrownOut(black));
    EXPECT_EQ(black->GetCurrentWhool(), "wool_black");
}

TEST_F(Shearing, ASheepOfNoPlainColourComesOutAsItWent) {
    Sheep* s = dyeable("Other", {0, 0, 10}, "wool_orange");
    s->sheepColor = Sheep::SheepColor::Other;
    step();
    arrive(s);
    // 1.2 s covers a full piece of work, so the check holds whether or not such a sheep has to
    // wait for it.
    step(60);
    EXPECT_TRUE(thrownOut(s));
    EXPECT_EQ(s->GetCurrentWhool(), "wool_orange");
}

TEST_F(Shearing, ASecondSheepWaitsInsideForItsTurnAndAStrayReleaseDoesNothing) {
    Sheep* first = dyeable("First", {0, 0, 10}, "wool_green");
    Sheep* second = dyeable("Second", {0, 0, 10}, "wool_red");
    Sheep* third = dyeable("Third", {0, 0, 10}, "wool_white");
    step();
    arrive(first);
    step(10);
    arrive(second);
    // Even a plain sheep, which would pass at once through an idle house, has to queue behind
    // those already inside.
    arrive(third);
    EXPECT_TRUE(inside(second));
    // 55 steps after the first arrival, 1.1 s, its work is over, but the second's has only just
    // begun. The next 55 steps complete that one too.
    step(45);
    EXPECT_TRUE(thrownOut(first));
    EXPECT_TRUE(inside(second)) << "its own turn takes the whole work";
    EXPECT_TRUE(inside(third));
    step(55);
    EXPECT_TRUE(thrownOut(second));
    EXPECT_EQ(second->GetCurrentWhool(), "wool_white");
    step(10);
    EXPECT_TRUE(thrownOut(third)) << "a plain one comes straight after";

    // The last sheep let out is moved away first. If the house still held on to it, the stray
    // release would pull it back to the way out.
    third->object().setPosition({-8, 0, -8});
    house->ReleaseSheep();
    EXPECT_EQ(third->object().position().x, -8) << "nobody inside: nothing moves";
}

TEST_F(Wool, TheRelayAppliesThePendingWoolAndLetsAHeldSheepMoveAgain) {
    table();
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_yellow");
    auto* relay = scene->createObject("Passage")->addComponent<SheepShortCut>();
    relay->sheep = s;
    step();
    // Leaves green pending by the yellow and blue rule; the relay then passes the call on to its
    // sheep.
    s->ApplyNewWhoolDelay(blue);
    EXPECT_EQ(eng::callOperation(*relay, "ApplyDelayWhool"), "");
    EXPECT_EQ(s->GetCurrentWhool(), "wool_green");
    // Pairs of state before and after. Running away and eating end in waiting, while a sheep in a
    // vehicle keeps its state, since the relay must not free it from its ride.
    for (auto [from, after] : {std::pair{Statut::RunAway, Statut::Waiting},
                               {Statut::Eating, Statut::Waiting},
                               {Statut::Vehicule, Statut::Vehicule}}) {
        s->setSt(from);
        relay->SheepCanMoveAgain();
        EXPECT_EQ(s->st(), after) << int(from);
    }
}

TEST_F(Wool, AReducedSpeedSlowsTheWalkUntilItsTimeIsUp) {
    Sheep* slow = dyeable("Slow", {0, 0, 0}, "wool_white");
    Sheep* free = dyeable("Free", {5, 0, 0}, "wool_white");
    step();
    // Same pace, same heading along +z and same state for both, so the reduction is the only
    // difference between their paths.
    for (Sheep* s : {slow, free}) {
        s->speedCharacterCoef = 1;
        s->object().setRotation(eng::Quat(1, 0, 0, 0));
        s->setSt(Statut::Pasture);
    }
    EXPECT_EQ(eng::setField(*slow, "speedReduce", 0.5), "");
    EXPECT_EQ(eng::setField(*slow, "timeEndSpeedReduce", 0.5), "");
    EXPECT_EQ(eng::setField(*slow, "isSpeedReduce", true), "");
    step(20); // 0.4 s at speed 1 (the pasture curve)
    // At 0.4 s the free sheep has gone about 0.4 units and the slowed one about 0.2. Ten more
    // steps reach 0.6 s, past the end of the reduction.
    EXPECT_NEAR(slow->object().position().z, 0.5f * free->object().position().z, 0.02f);
    EXPECT_TRUE(slow->speedReduced());
    step(10);
    EXPECT_FALSE(slow->speedReduced()) << "its 0.5 s are used up";
    // Once the reduction is over, a speed passes through unchanged.
    EXPECT_FLOAT_EQ(slow->SpeedReduce(2), 2);
    EXPECT_EQ(eng::getField(*slow, "isSpeedReduce"), false);
}

TEST_F(Wool, AModifierZoneUsedOnceSwitchesItselfOffAndLeavesTheSheepsPaceAlone) {
    Sheep* s = dyeable("S", {0, 0, 0}, "wool_white");
    auto* once = scene->createObject("Once")->addComponent<SpeedModificator>();
    once->disableMySelfWhenTouchBySheep = true;
    auto* again = scene->createObject("Again")->addComponent<SpeedModificator>();
    step();
    // The handlers are called directly, so neither object needs a collider. Only the one marked
    // for single use turns its whole object off.
    once->OnColliderEnter(&colliderOf(s));
    again->OnColliderEnter(&colliderOf(s));
    again->OnColliderStay(&colliderOf(s));
    EXPECT_FALSE(once->object().activeSelf());
    EXPECT_TRUE(again->object().activeSelf());
    EXPECT_FALSE(s->speedReduced()) << "what a speed modifier does to a sheep is still open";
}
