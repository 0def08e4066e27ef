// The wolf: away, to a hiding place, lying in wait, a sheep spotted and chased, grabbed on contact and
// carried to the escape point, eaten and replaced through the barn, then away again; taps that scare
// it off, with or without its catch; and the sheep it leaves alone.

#include "game/actors/Wolf.h"
#include "engine/core/LevelLoader.h"
#include "game/HerdingFixture.h"
#include "game/actors/WolfCollider.h"
#include "game/camera/LookAtCamera.h"
#include "game/input/TouchEventManager.h"
#include "game/level/BarnManager.h"
#include "game/toys/PlayAudioTouch.h"

#include <fstream>

using namespace herdtest;
using WolfSt = Wolf::Status;

namespace {

// The tests compare playing() with these state names, so a renamed state must be changed in their
// expected strings too. Touch has a length and no loop, unlike the states the wolf stays in while
// it walks, waits, chases or carries.
const char* kWolfController = R"({"kind": "animator", "layers": [{"name": "Base", "default": "Walk",
    "states": [{"name": "Walk", "loop": true}, {"name": "Waiting", "loop": true}, {"name": "Chase", "loop": true},
               {"name": "Carry", "loop": true}, {"name": "Touch", "length": 0.5}]}]})";
// The caught animation shows up twice here, as the bool parameter "Catch" and as a state of the
// same name. No transitions are listed between the states, so the tests check the parameter and
// the playing state separately.
const char* kCaughtSheepController = R"({"kind": "animator",
    "parameters": [{"name": "speed", "type": "float"}, {"name": "Catch", "type": "bool"}],
    "layers": [{"name": "Base", "default": "Static",
                "states": [{"name": "Static", "loop": true}, {"name": "Catch", "loop": true}]}]})";

// The hiding place is at the origin and the escape point 10 units away along -z, where a wolf also
// starts by default. At normalSpeed 4 that walk takes about 2.5 s, well inside the 10 s that
// until() allows. The scene owns the objects; the fixture keeps plain pointers to them.
class WolfTest : public HerdingTest {
protected:
    // Billboards share one static capture of the camera's rotation, so it is cleared before this
    // test's camera exists; otherwise a capture left by an earlier test could be reused.
    WolfTest() {
        LookAtCamera::resetForTests();
        meadow();
        camera();
        scene->createObject("Touch")->addComponent<TouchEventManager>();
        hide = scene->createObject("Hide");
        hide->setPosition({0, 0, 0});
        escape = scene->createObject("Escape");
        escape->setPosition({0, 0, -10});
    }
    // Cleared again at the end, so that later tests in the same process don't inherit this scene's
    // camera rotation.
    ~WolfTest() override { LookAtCamera::resetForTests(); }

    // The object stays inactive until every field, clip and child is in place, because activation
    // is what lets the Wolf component start. The wolf returned has not had a frame yet, so it is
    // still Away until the first step().
    Wolf* wolf(const Vec3& at = {0, 0, -10}) {
        eng::SceneObject* o = scene->createObject("Wolf");
        o->setActive(false);
        o->setTag("Wolf");
        o->setPosition(at);
        auto* agent = o->addComponent<eng::NavAgent>();
        // High against the speeds used: 4 units per second is reached in about 0.04 s, so travel
        // times stay close to distance divided by speed.
        agent->acceleration = 100;
        agent->radius = 0.3f;
        source = o->addComponent<eng::SoundSource>();
        auto* ball = o->addComponent<eng::SphereCollider>();
        // The body's sphere spans heights 0 to 0.8 and so rests on the ground. It is the solid
        // shape for grabbing on contact, separate from the much wider trigger sphere on the Zone
        // child.
        ball->setRadius(0.4f);
        ball->setCenter({0, 0.4f, 0});
        auto* body = o->addComponent<eng::PhysicsBody>();
        body->setKinematic(true);
        eng::SceneObject* zone = scene->createObject("Zone", o);
        zone->setLayer(engine.settings().layer("Zones"));
        auto* trigger = zone->addComponent<eng::SphereCollider>();
        trigger->setTrigger(true);
        // The spotting range that test positions are chosen against: a sheep at (2, 0, 0.5) is
        // about 2.06 from a wolf at the origin and inside, one at (8, 0, 8) is about 11.3 away and
        // outside.
        trigger->setRadius(2.5f);
        zone->addComponent<WolfCollider>();
        eng::SceneObject* carry = scene->createObject("Carry", o);
        carry->setLocalPosition({0, 0.6f, 0});
        eng::SceneObject* model = scene->createObject("Model", o);
        auto* anim = model->addComponent<eng::AnimationController>();
        anim->setController(controller(kWolfController));
        auto* w = o->addComponent<Wolf>();
        // With a single place in the list the draw has one possible result, which keeps the
        // destination predictable.
        w->hotspotHide = {hide};
        w->escapePosition = escape;
        w->sheepHotSpotOnWolf = carry;
        w->_animator = anim;
        // The two speeds differ so that a test can tell which one the agent was given: 4 on the
        // way to hide, 8 after a tap.
        w->normalSpeed = 4;
        w->escapeSpeed = 8;
        w->delayBetweenActivation = 3;
        w->EnterInScene = clip("enter");
        w->Hiding = clip("hide");
        w->SpotingSheep = clip("spot");
        w->CatchSheep = clip("catch");
        w->isTouch = clip("touched");
        w->eatSheep = clip("eat");
        o->setActive(true);
        return w;
    }
    // A sheep as the wolf expects one: a billboard, a bleat on tap and the "Catch" animation.
    Sheep* prey(const std::string& name, const Vec3& at) {
        Sheep* s = sheep(name, at);
        s->animator->setController(controller(kCaughtSheepController));
        // Mirroring starts switched on, so a test can see it go off while the sheep is carried and
        // come back when it is dropped.
        s->animator->object().addComponent<LookAtCamera>()->extendItForDirectionalSprites = true;
        s->object().addComponent<eng::SoundSource>();
        s->object().addComponent<PlayAudioTouch>()->clip = clip("bleat");
        s->object().setActive(false); // refinds its billboard
        s->object().setActive(true);
        return s;
    }
    // Runs until the wolf is in `st` (at most `seconds`); true when it got there.
    bool until(Wolf* w, WolfSt st, double seconds = 10) {
        // The wait also ends when the time runs out, so the state is read again for the result.
        stepWhile(seconds, [&] { return w->_st != st; });
        return w->_st == st;
    }
    Wolf* hidingWolf() {
        Wolf* w = wolf();
        // An EXPECT, since a googletest ASSERT cannot be used in a function that returns a value.
        // A failure here is recorded but the calling test goes on.
        EXPECT_TRUE(until(w, WolfSt::Hiding));
        return w;
    }
    // Whether the wolf's agent heads for `place` (its destination is the mesh point under it).
    static bool goesTo(Wolf* w, eng::SceneObject* place) {
        return glm::distance(w->me->destination(), place->position()) < 0.01f;
    }
    std::string playing(Wolf* w) { return w->_animator->currentState().name; }
    // Tells which clip is assigned, even after it has stopped. Where it matters that the clip was
    // started just now, the tests stop the source first and check isPlaying() as well.
    std::string sound() { return source->clip() ? source->clip()->name : ""; }

    eng::SceneObject* hide;
    eng::SceneObject* escape;
    // Set by wolf(), so it belongs to the wolf built last, and sound() must not be called before
    // there is one.
    eng::SoundSource* source = nullptr;
};

} // namespace

// One wolf passes through the states in turn and each block builds on the state the previous one
// left, so the transitions are ASSERTs: a missed one would make the later checks meaningless.
TEST_F(WolfTest, TheWholeCycleFromAwayToHidingToChaseToCarryToEatingAndAwayAgain) {
    // A barn that knows the sheep's kind, to replace the one eaten.
    auto dir = test::tempDir("wolf-kinds");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "kind_white.json")
        << R"({"name": "White", "tag": "Sheep", "children": [{"name": "Visuals"}, {"name": "Held", "active": false}]})";
    // The folder has to be registered before the template is fetched by name for sheepPrefabs
    // below.
    engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    eng::SceneObject* barnObject = scene->createObject("Barn");
    barnObject->setPosition({10, 0, 10});
    auto* barn = barnObject->addComponent<BarnManager>();
    for (int i = 0; i < 3; ++i)
        barn->hotSpots.emplace_back(scene->createObject("Spot" + std::to_string(i), barnObject));
    barn->sheepPrefabs = {engine.assets().get<eng::Template>("kind_white")};

    // The name carries a copy number while the kind is just White; the log line checked near the
    // end shows that the replacement is added under the plain name. At (6, 0, 0) the sheep stays
    // at least 6 units from the wolf's path, outside the 2.5 zone, until it is moved.
    Sheep* s = prey("White (4)", {6, 0, 0});
    Wolf* w = wolf();
    EXPECT_EQ(w->_st, WolfSt::Away);
    step();
    EXPECT_EQ(w->_st, WolfSt::GoToHide) << "it sets out in its first frame";
    EXPECT_EQ(playing(w), "Walk");
    EXPECT_EQ(sound(), "enter");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(w->me->speed, 4);
    ASSERT_TRUE(until(w, WolfSt::Hiding));
    EXPECT_LT(glm::distance(w->object().position(), hide->position()), Wolf::kArrived);
    EXPECT_EQ(playing(w), "Waiting");
    EXPECT_EQ(sound(), "hide");

    // Moved once the wolf lies in wait, because a sheep already in the zone at that moment goes
    // unnoticed.
    s->object().setPosition({2, 0, 0.5f}); // into the zone
    step(2);
    ASSERT_EQ(w->_st, WolfSt::GoTakeASheep);
    EXPECT_EQ(w->target.get(), s);
    EXPECT_EQ(playing(w), "Chase");
    EXPECT_EQ(sound(), "spot");

    ASSERT_TRUE(until(w, WolfSt::RunAwayWithSheep, 5)) << "grabbed on contact";
    EXPECT_EQ(w->mySheep.get(), s);
    EXPECT_EQ(sound(), "catch");
    EXPECT_EQ(playing(w), "Carry");
    EXPECT_EQ(s->object().parent(), w->sheepHotSpotOnWolf.get());
    EXPECT_EQ(s->st(), Statut::Vehicule);
    EXPECT_TRUE(s->rigidbody->isKinematic());
    EXPECT_FALSE(s->object().getComponent<PlayAudioTouch>()->enabled()) << "no bleat on a tap while carried";
    EXPECT_TRUE(s->enabled()) << "the sheep itself stays";
    EXPECT_TRUE(s->animator->getBool("Catch"));
    EXPECT_EQ(s->animator->currentState().name, "Catch");
    // The sheep's parent is now the wolf, and a mirroring billboard takes its direction from its
    // parent, so with the flag left on the wolf's turns could flip the sprite.
    EXPECT_FALSE(dynamic_cast<LookAtCamera*>(s->look.get())->extendItForDirectionalSprites);
    EXPECT_TRUE(goesTo(w, escape));
    step(60);
    EXPECT_LT(glm::distance(s->object().position(), w->sheepHotSpotOnWolf->position()), 1e-3f)
        << "after its hop it rides on the wolf's back";

    // Taken while the sheep is alive. A Ref tests false once its object is destroyed, whereas the
    // raw pointer s would dangle and must not be used after the meal.
    eng::Ref<eng::SceneObject> eaten = &s->object();
    ASSERT_TRUE(until(w, WolfSt::RunAwayAlone, 10));
    // This frame lets the destruction take effect and moves the wolf, which is already at its
    // goal, on from RunAwayAlone to Away.
    step();
    EXPECT_FALSE(eaten) << "eaten";
    EXPECT_EQ(w->mySheep.get(), nullptr);
    EXPECT_EQ(sound(), "eat");
    EXPECT_TRUE(logged("Add White in Bran."));
    EXPECT_EQ(barn->nbSheep, 3) << "two at the start and the replacement";
    EXPECT_EQ(w->_st, WolfSt::Away) << "already at the escape point";
    EXPECT_NEAR(w->nextActivation, engine.time().gameTime + 3, 1e-6);
    // These frames must end before the 3 s pause does, and the 2 s allowed below must reach past
    // it. That holds for frame steps between about 0.01 and 0.03 s, so a different step needs a
    // different count.
    step(100);
    EXPECT_EQ(w->_st, WolfSt::Away);
    ASSERT_TRUE(until(w, WolfSt::GoToHide, 2)) << "after delayBetweenActivation";
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(WolfTest, ASheepItMustLeaveAloneOnlyMakesItSpotAndOnlyEnteringCounts) {
    Sheep* inside = prey("Inside", {1, 0, 0.5f}); // there before the wolf lies in wait
    Wolf* w = hidingWolf();
    step(10);
    EXPECT_EQ(w->_st, WolfSt::Hiding) << "a sheep already in the zone is not noticed";

    // The same wolf serves all passes, which works because it stays in Hiding after each of these
    // sheep.
    for (Statut protectedSt : {Statut::Aspiration, Statut::Vehicule, Statut::GoToEnclos, Statut::Enclos}) {
        Sheep* s = prey("Safe", {8, 0, 8});
        step();
        // Silenced first, so that a playing "spot" clip must come from this pass and not from the
        // one before.
        source->stop();
        // The state is set while the sheep is still outside; entering first would let the wolf
        // start a chase.
        s->setSt(protectedSt);
        s->object().setPosition({-1, 0, -1});
        step();
        EXPECT_EQ(w->_st, WolfSt::Hiding) << int(protectedSt);
        EXPECT_EQ(sound(), "spot") << int(protectedSt);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(playing(w), "Waiting");
        s->object().destroy();
        step();
    }
    // The sheep needs frames outside the zone so that its leaving is noticed; without them the
    // return would not count as a new entry.
    inside->object().setPosition({8, 0, -8});
    step(3);
    inside->object().setPosition({1, 0, 0.5f});
    step(2);
    EXPECT_EQ(w->target.get(), inside) << "it left the zone and came back";
}

TEST_F(WolfTest, ItIgnoresSheepUnlessItLiesInWait) {
    Wolf* w = wolf({0, 0, -10});
    step();
    ASSERT_EQ(w->_st, WolfSt::GoToHide);
    // Stops the "enter" clip, so that silence afterwards means no spotting sound was started.
    source->stop();
    prey("Early", w->object().position() + Vec3(1, 0, 0));
    step(2);
    EXPECT_EQ(w->_st, WolfSt::GoToHide);
    EXPECT_FALSE(source->isPlaying()) << "no clip";
}

// The first pass sends the target to a pen, the second destroys it. Both must clear the target and
// send the wolf back to hide.
TEST_F(WolfTest, AChaseEndsWhenTheTargetIsOutOfReachOrGone) {
    eng::SceneObject* other = scene->createObject("Hide2");
    other->setPosition({-6, 0, 4});
    for (int gone = 0; gone < 2; ++gone) {
        Wolf* w = hidingWolf();
        // Swapped after the wolf has settled at the first place, so heading for this one proves a
        // new draw and not a return to the old spot.
        w->hotspotHide = {other};
        Sheep* s = prey("Target", {8, 0, 8});
        step();
        // Inside the 2.5 zone but well clear of the wolf's 0.4 body sphere, so the chase is seen
        // before a contact can end it.
        s->object().setPosition({2.2f, 0, 0});
        step(2);
        ASSERT_EQ(w->_st, WolfSt::GoTakeASheep);
        if (gone)
            s->object().destroy();
        else
            s->GoToPosition({8, 8}); // into a pen
        step(2);
        EXPECT_EQ(w->_st, WolfSt::GoToHide) << gone;
        EXPECT_EQ(w->target.get(), nullptr);
        EXPECT_TRUE(goesTo(w, other)) << "a hiding place drawn afresh";
        w->object().destroy();
        // In the second pass the sheep is already gone, so it must not be touched again.
        if (!gone) s->object().destroy();
        step();
    }
}

TEST_F(WolfTest, DuringAChaseItTakesTheFirstSheepItTouchesButNotADisabledOne) {
    Wolf* w = hidingWolf();
    Sheep* target = prey("Target", {8, 0, 8});
    Sheep* disabled = prey("Sleepy", {-8, 0, 8});
    Sheep* bystander = prey("Bystander", {-8, 0, -8});
    step();
    target->object().setPosition({2.2f, 0, 0});
    step(2);
    ASSERT_EQ(w->_st, WolfSt::GoTakeASheep);
    disabled->setEnabled(false);
    // The contacts are handed over directly, so sheep on the far side of the meadow can be
    // "touched" in a chosen order without waiting for physics.
    eng::Contact touch;
    touch.other = &disabled->object();
    w->onContactBegin(touch);
    EXPECT_EQ(w->_st, WolfSt::GoTakeASheep) << "a disabled sheep is not grabbed; the chase goes on";
    EXPECT_EQ(disabled->object().parent(), nullptr);
    touch.other = &bystander->object();
    w->onContactBegin(touch);
    EXPECT_EQ(w->_st, WolfSt::RunAwayWithSheep);
    EXPECT_EQ(w->mySheep.get(), bystander);
    EXPECT_EQ(bystander->st(), Statut::Vehicule);
    touch.other = &target->object();
    w->onContactBegin(touch);
    EXPECT_EQ(w->mySheep.get(), bystander) << "contacts count only while chasing";
}

TEST_F(WolfTest, ATapWhileCarryingDropsTheSheepAtTheWolfAndItReactsAsIfTapped) {
    Wolf* w = hidingWolf();
    Sheep* s = prey("Caught", {8, 0, 8});
    step();
    s->object().setPosition({2.2f, 0, 0});
    ASSERT_TRUE(until(w, WolfSt::RunAwayWithSheep, 5));
    // Gives the sheep time to finish its hop onto the wolf, so that the position read next is the
    // carrying point.
    step(60);
    const Vec3 at = s->object().position();
    const Vec3 wolfAt = w->object().position();
    // Positions are read just before the tap and compared before the next step, so nothing else
    // can have moved the sheep in between.
    w->OnTouch();
    EXPECT_EQ(w->_st, WolfSt::RunAwayAlone);
    EXPECT_EQ(w->me->speed, 8);
    EXPECT_EQ(playing(w), "Touch");
    EXPECT_EQ(sound(), "touched");
    EXPECT_EQ(w->mySheep.get(), nullptr);
    EXPECT_TRUE(goesTo(w, escape));
    EXPECT_EQ(s->object().parent(), nullptr);
    EXPECT_LT(glm::distance(s->object().position(), at), 1e-4f) << "left where it was, on the wolf";
    // Height is left out because the carrying point is 0.6 above the wolf's origin.
    EXPECT_LT(glm::distance(Vec3(at.x, 0, at.z), Vec3(wolfAt.x, 0, wolfAt.z)), 0.05f);
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_FALSE(s->rigidbody->isKinematic());
    EXPECT_FALSE(s->animator->getBool("Catch"));
    EXPECT_EQ(s->animator->currentState().name, "Static");
    EXPECT_TRUE(dynamic_cast<LookAtCamera*>(s->look.get())->extendItForDirectionalSprites);
    auto* bleat = s->object().getComponent<PlayAudioTouch>();
    EXPECT_TRUE(bleat->enabled());
    EXPECT_TRUE(bleat->pAudio->isPlaying()) << "it bleats as if tapped";
    // The jump is read from the body after a step. It needs the sheep to be non-kinematic again,
    // which was checked above.
    step();
    EXPECT_GT(s->rigidbody->velocity().y, 1) << "and jumps";
    ASSERT_TRUE(until(w, WolfSt::Away, 5));
    EXPECT_NEAR(w->nextActivation, engine.time().gameTime + 3, 1e-6) << "a fresh pause";
}

// A missing clip costs only the sound: the error is logged and the wolf still leaves.
TEST_F(WolfTest, ATapOnAHidingWolfSendsItAwayAndAMissingClipIsReported) {
    Wolf* w = hidingWolf();
    w->isTouch = nullptr;
    w->OnTouch();
    EXPECT_TRUE(loggedError("AudioClip not define on Wolf !"));
    EXPECT_EQ(w->_st, WolfSt::RunAwayAlone);
    ASSERT_TRUE(until(w, WolfSt::Away, 5));
    EXPECT_LT(glm::distance(w->object().position(), escape->position()), Wolf::kArrived);
}

// The first four cases each spoil one of the three required fields and name a fragment the error
// must contain; the last supplies them all and must load.
TEST_F(WolfTest, ALevelNeedsAHidingPlaceAnEscapePointAndACarryPointOnTheWolf) {
    // The fields are spliced into a small level where Out is a root object and Back a child of the
    // wolf. That is why "Out" fails as a carrying point although the object exists.
    auto level = [](const std::string& fields) {
        return eng::Json::parse(R"({"objects": [{"name": "Hide"}, {"name": "Out"},
            {"name": "Wolf", "components": [{"type": "Wolf", "fields": {)" +
                                fields + R"(}}],
             "children": [{"name": "Back"}]}]})");
    };
    struct Case {
        std::string fields, error;
    };
    const std::string ok =
        R"("hotspotHide": ["Hide"], "escapePosition": "Out", "sheepHotSpotOnWolf": "Wolf/Back")";
    for (const Case& c :
         {Case{R"("hotspotHide": [], "escapePosition": "Out", "sheepHotSpotOnWolf": "Wolf/Back")",
               "hiding place"},
          Case{R"("hotspotHide": ["Hide"], "sheepHotSpotOnWolf": "Wolf/Back")", "escapePosition"},
          Case{R"("hotspotHide": ["Hide"], "escapePosition": "Out")", "sheepHotSpotOnWolf"},
          Case{R"("hotspotHide": ["Hide"], "escapePosition": "Out", "sheepHotSpotOnWolf": "Out")",
               "descendant of the wolf"},
          Case{ok, ""}}) {
        // Declared inside the loop, so a scene that did load is freed before the next case.
        std::unique_ptr<eng::Scene> s;
        std::string err = eng::loadSceneJson(engine, level(c.fields), "levels/wolf.json", s);
        if (c.error.empty())
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find("levels/wolf.json: object \"Wolf\": component Wolf: "), std::string::npos)
                << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}
