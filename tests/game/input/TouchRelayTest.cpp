// Relays driven by taps and by sheep crossing zones, and the marker's Display.

#include "engine/anim/AnimatorController.h"
#include "engine/core/LevelLoader.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/input/DisplayTransition.h"
#include "game/input/SendMessageOnTouch.h"
#include "support/TestEngine.h"

using namespace eng;

namespace {

// Taps, trigger zones and a marker animation are each driven through running frames, and their
// effect is read from a bell or from the animator. RelayBell keeps one count per message, so a
// message sent at the wrong moment shows up as a wrong count. The tap and zone tests load their
// levels into the engine, which then feeds them input and physics. The marker test builds its
// scene in code because it needs a controller made from text.
struct RelayBell : Behaviour {
    static void describe(ClassBuilder<RelayBell>& c) {
        c.op("Ping", &RelayBell::Ping);
        c.op("Pong", &RelayBell::Pong);
    }
    int pings = 0, pongs = 0;
    void Ping() { ++pings; }
    void Pong() { ++pongs; }
};
// The levels below create the bell by this type name.
ENG_REGISTER(RelayBell)

class Relays : public test::EngineTest {
protected:
    // Loads a level from text.
    Scene& load(const std::string& json) {
        // Goes through a real file because loadSceneNow takes a path. The scene it loads becomes
        // the engine's own, which is what frames() and queued input act on.
        auto dir = test::tempDir("relays");
        std::FILE* f = std::fopen((dir / "relays.json").c_str(), "w");
        std::fputs(json.c_str(), f);
        // Must come before the load, or part of the text could still be in the buffer.
        std::fclose(f);
        EXPECT_EQ(engine.loadSceneNow((dir / "relays.json").string()), "");
        return *engine.scene();
    }
};

TEST_F(Relays, ATapSendsItsMessageToTheTargetAndAReleaseSendsNothing) {
    // The camera looks straight down from 20 units up at the button, a 2-unit box at the origin.
    Scene& s = load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera"}]},
        {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
        {"name": "Bell", "components": [{"type": "RelayBell"}]},
        {"name": "Button", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
            {"type": "SendMessageOnTouch", "fields": {"FuctionToCall": "Ping", "target": "Bell"}}]}]})");
    // Projecting the button's centre gives the pixel to press, so the test doesn't depend on the
    // screen size.
    Vec3 at = Camera::main(s)->worldToScreenPoint(Vec3(0));
    engine.input().queuePointer(PointerEvent::Press, {at.x, at.y});
    // Queued along with the press, so a relay that also fired on release would bring the count to
    // 2.
    engine.input().queuePointer(PointerEvent::Release, {at.x, at.y});
    frames(2);
    auto* bell = s.find("Bell")->getComponent<RelayBell>();
    EXPECT_EQ(bell->pings, 1);
    // Sent directly, without a ray: the release leaves the count at 1, while the touch below
    // raises it to 2.
    s.find("Button")->sendMessage("OnRelease");
    EXPECT_EQ(bell->pings, 1);
    s.find("Button")->sendMessage("OnTouch");
    EXPECT_EQ(bell->pings, 2);
}

TEST_F(Relays, SheepCrossingAZoneSendOneMessageEachWayAndOthersSendNothing) {
    // The gate reaches 2 units each way from the origin. Entering and leaving send different
    // messages, so the two directions can't be confused.
    Scene& s = load(R"({"objects": [
        {"name": "Bell", "components": [{"type": "RelayBell"}]},
        {"name": "Gate", "layer": "Zones", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 4]}},
            {"type": "ActionOnSheepEnter", "fields": {"target": "Bell", "actionName": "Ping"}},
            {"type": "ActionOnSheepExit", "fields": {"target": "Bell", "actionName": "Pong"}}]}]})");
    // Starts at z 10, well outside the gate. The kinematic body lets the walker take part in
    // triggers while only setPosition moves it.
    auto walker = [&](const char* name, const char* tag, float x) {
        SceneObject* o = s.createObject(name);
        o->setTag(tag);
        o->setPosition(Vec3(x, 0, 10));
        o->addComponent<SphereCollider>();
        o->addComponent<PhysicsBody>()->setKinematic(true);
        return o;
    };
    // All four x values lie within the gate's -2 to 2, so everyone crosses it and only the tag
    // decides who is counted.
    std::vector<SceneObject*> walkers = {walker("Dolly", "Sheep", -1), walker("Molly", "Sheep", 1),
                                         walker("Shepherd", "Player", 0), walker("Wolf", "Wolf", 0.5f)};
    // Gives physics a look at the walkers outside first, so that the next move counts as an entry.
    frames(2);
    for (SceneObject* o : walkers)
        o->setPosition(Vec3(o->position().x, 0, 0));
    frames(2);
    auto* bell = s.find("Bell")->getComponent<RelayBell>();
    // Two sheep out of four walkers; the shepherd and the wolf add nothing.
    EXPECT_EQ(bell->pings, 2);
    EXPECT_EQ(bell->pongs, 0);
    for (SceneObject* o : walkers)
        o->setPosition(Vec3(o->position().x, 0, -10));
    frames(2);
    // Leaving must not ring the entry message again, so this count stays at 2 while the other
    // rises to 2.
    EXPECT_EQ(bell->pings, 2);
    EXPECT_EQ(bell->pongs, 2);
}

TEST_F(Relays, DisplayRestartsTheMarkersStateFromItsBeginningEachTime) {
    Scene& s = engine.newScene("marker");
    SceneObject* marker = s.createObject("Marker");
    auto* anim = marker->addComponent<AnimationController>();
    auto c = std::make_shared<AnimatorController>();
    // Hidden is the default, so Display can only be reached by the message. Its length of 2 s sets
    // the scale for the times checked below.
    ASSERT_EQ(readAnimatorController(engine, Json::parse(R"({"kind": "animator",
        "layers": [{"name": "Base", "default": "Hidden",
                    "states": [{"name": "Hidden", "loop": true}, {"name": "Display", "length": 2}]}]})"),
                                     "marker", *c),
              "");
    anim->setController(c);
    marker->addComponent<DisplayTransition>()->animationName = "Display";
    frames(1);
    // The second round is the real test of restarting: Display is then already playing and past
    // 0.2, so a call that merely kept it playing would fail the 0.02 limit.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(marker->sendMessage("Display"), 1);
        frames(1);
        EXPECT_EQ(anim->currentState().name, "Display");
        // Normalized time is a share of the 2 s length: 0.02 is 0.04 s, and the 0.2 below is 0.4
        // s.
        EXPECT_LT(anim->currentState().normalizedTime, 0.02f);
        frames(30);
        EXPECT_GT(anim->currentState().normalizedTime, 0.2f);
    }
}

} // namespace
