// The tap responders: props with several states, forwarders (and the loop they must not make), the
// windmill's easing, and the colour-cycling button.

#include "engine/audio/SoundSource.h"
#include "engine/core/LevelLoader.h"
#include "engine/ui/ScreenImage.h"
#include "game/input/TouchEventManager.h"
#include "game/toys/TouchRemoteNotification.h"
#include "game/toys/TouchableMultipleStateObjects.h"
#include "game/toys/UIImageSwapColor.h"
#include "game/toys/windmill.h"
#include "support/TestEngine.h"

using namespace eng;

namespace {

// A tappable that counts what reaches it.
struct Counter : Touchable {
    int touches = 0, releases = 0;
    // Optional and not owned: several counters can share one list, which then shows the order of
    // touches across objects. It must outlive the touches.
    std::vector<std::string>* order = nullptr;
    void OnTouch() override {
        ++touches;
        if (order) order->push_back(object().name());
    }
    void OnRelease() override { ++releases; }
};

class Responders : public test::EngineTest {
protected:
    Responders() {
        scene = &engine.newScene("toys");
        scene->createObject("Touch")->addComponent<TouchEventManager>();
    }
    Scene* scene = nullptr;
};

TEST_F(Responders, StatesStepOnPerTapAndWrapOnlyWhenLooping) {
    // Both cases start in state 0. After two taps state 2 is shown; a further tap stays there
    // without looping, and with looping goes to 0 and then 1.
    const struct Case {
        bool looping;
        int shownAfterTaps[4]; // the state shown after 1, 2, 3 and 4 taps
    } cases[] = {{false, {1, 2, 2, 2}}, {true, {1, 2, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looping);
        SceneObject* gate = scene->createObject("Gate");
        SceneObject* look[3] = {scene->createObject("Shut", gate), scene->createObject("Ajar", gate),
                                scene->createObject("Open", gate)};
        auto* m = gate->addComponent<TouchableMultipleStateObjects>();
        m->isLooping = c.looping;
        // Each state switches its own look on and the two others off, so one look is left
        // whichever state came before.
        for (int i = 0; i < 3; ++i) {
            TouchableMultipleStateObjects::EventContainor e;
            e.toEnable = {look[i]};
            for (int j = 0; j < 3; ++j)
                if (j != i) e.toDisable.push_back(look[j]);
            m->events.push_back(e);
        }
        frames(1);
        // Gives the index of the single active look, -1 when none is active and 99 when more than
        // one is, so a state that fails to switch the others off cannot pass for a right one.
        auto shown = [&] {
            int s = -1;
            for (int i = 0; i < 3; ++i)
                if (look[i]->activeSelf()) s = s == -1 ? i : 99;
            return s;
        };
        // The first state is applied at start, before any tap.
        EXPECT_EQ(shown(), 0);
        for (int tap = 0; tap < 4; ++tap) {
            m->OnTouch();
            EXPECT_EQ(shown(), c.shownAfterTaps[tap]) << "tap " << tap + 1;
        }
        gate->destroy();
        frames(1);
    }
}

TEST_F(Responders, AnObjectInBothListsEndsOnAndResetOnEnableGoesBackToTheFirstState) {
    SceneObject* lamp = scene->createObject("Lamp");
    SceneObject* light = scene->createObject("Light", lamp);
    SceneObject* dark = scene->createObject("Dark", lamp);
    auto* m = lamp->addComponent<TouchableMultipleStateObjects>();
    m->resetOnEnable = true;
    // Each entry lists what to enable, then what to disable. The second has light in both lists,
    // so it ends on only if the disabling is done before the enabling.
    m->events = {{{dark}, {light}}, {{light}, {light, dark}}};
    frames(1);
    EXPECT_TRUE(dark->activeSelf());
    EXPECT_FALSE(light->activeSelf());
    m->OnTouch();
    EXPECT_TRUE(light->activeSelf()) << "listed to switch off and on: on";
    EXPECT_FALSE(dark->activeSelf());
    // The state is 1 here. Switching the component off and on must bring back the first state's
    // objects as well as the index.
    m->setEnabled(false);
    m->setEnabled(true);
    EXPECT_EQ(m->_currentState, 0);
    EXPECT_TRUE(dark->activeSelf());
    EXPECT_FALSE(light->activeSelf());
}

TEST_F(Responders, WithoutStatesItSaysSoAndATapChangesNothing) {
    SceneObject* o = scene->createObject("Empty");
    auto* m = o->addComponent<TouchableMultipleStateObjects>();
    frames(1);
    EXPECT_TRUE(loggedError("No events in the TouchableMultipleStateObjects of Empty"));
    m->OnTouch();
    // The one error is the report from the start; the tap must not add another.
    EXPECT_TRUE(errors().size() == 1);
}

TEST_F(Responders, AForwarderTellsEveryTappableOfItsTargetsInOrderEnabledOrNot) {
    std::vector<std::string> order;
    SceneObject* a = scene->createObject("A");
    SceneObject* b = scene->createObject("B");
    auto* a1 = a->addComponent<Counter>();
    auto* a2 = a->addComponent<Counter>();
    auto* b1 = b->addComponent<Counter>();
    a1->order = a2->order = b1->order = &order;
    // Being disabled does not keep a tappable from being told by a forwarder, so a2 still has to
    // count its touch.
    a2->setEnabled(false);
    auto* f = scene->createObject("Trunk")->addComponent<TouchRemoteNotification>();
    // B comes first although A was created first, so the expected order can only come from the
    // target list.
    f->_targets = {b, a};
    frames(1);
    f->OnTouch();
    f->OnRelease();
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "A"}));
    EXPECT_EQ(a2->touches, 1);
    EXPECT_EQ(b1->releases, 1);
}

TEST_F(Responders, AForwardingLoopIsRefusedAtLoadAndOneMadeWhilePlayingIsCut) {
    const char* level = R"({"objects": [
        {"name": "A", "components": [{"type": "TouchRemoteNotification", "fields": {"_targets": ["B"]}}]},
        {"name": "B", "components": [{"type": "TouchRemoteNotification", "fields": {"_targets": ["C"]}}]},
        {"name": "C", "components": [{"type": "TouchRemoteNotification", "fields": {"_targets": ["A"]}}]}]})";
    std::unique_ptr<Scene> out;
    // A refused level leaves out empty and returns a message with the file's name and the loop
    // written out, its first object repeated at the end.
    std::string err = loadSceneJson(engine, Json::parse(level), "loop.json", out);
    EXPECT_FALSE(out);
    EXPECT_NE(err.find("loop.json"), std::string::npos) << err;
    EXPECT_NE(err.find("A -> B -> C -> A"), std::string::npos) << err;

    SceneObject* x = scene->createObject("X");
    auto* fx = x->addComponent<TouchRemoteNotification>();
    auto* count = x->addComponent<Counter>();
    // Set directly on the component, so the check made at load does not see this loop. The
    // forwarder is itself a tappable of X and gets its own tap back.
    fx->_targets = {x};
    EXPECT_EQ(fx->cycle(), "X -> X");
    fx->OnTouch();
    // The loop is cut on re-entry, yet the other tappable on X is still told, and told once.
    // Without the cut the forwarder would call itself without end.
    EXPECT_EQ(count->touches, 1);
    EXPECT_TRUE(loggedError(
        "TouchRemoteNotification on X got its own tap back: its targets lead back to it; the loop is cut"));
}

TEST_F(Responders, AWindmillEasesUpWhileItsSoundLoopsAndEasesDownSilentlyFromItsPresentSpeed) {
    SceneObject* mill = scene->createObject("Windmill");
    SceneObject* wings = scene->createObject("Wings", mill);
    auto* source = mill->addComponent<SoundSource>();
    auto* w = mill->addComponent<windmill>();
    w->wings = wings;
    w->audioSource = source;
    w->wingsSoundClip = std::make_shared<SoundClip>();
    // One second of samples against the 230 frames, almost four seconds, that the mill runs before
    // it is stopped: still playing by then means the clip has looped.
    w->wingsSoundClip->samples.assign(size_t(w->wingsSoundClip->sampleRate), 0);
    w->targetSpeed = 6;
    // Each frame closes this share of the gap to the target: 0.3 after the first frame, and 6 * (1
    // - 0.95^n) after n, about 4.71 at thirty. The speed therefore climbs every frame without
    // reaching 6 in the loop below.
    w->accelerationCoef = 0.05f;
    frames(1);
    EXPECT_TRUE(source->loop());
    w->OnTouch();
    EXPECT_TRUE(source->isPlaying());
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_GT(w->currentSpeed, last);
        EXPECT_LT(w->currentSpeed, 6);
        last = w->currentSpeed;
    }
    EXPECT_NEAR(last, 6 * (1 - std::pow(0.95f, 30.0f)), 1e-3f);
    frames(200);
    EXPECT_NEAR(w->currentSpeed, 6, 1e-3f);
    EXPECT_TRUE(source->isPlaying()) << "it loops";

    w->OnTouch();
    EXPECT_FALSE(source->isPlaying());
    // Taken after the tap and before the next frame, so the turn measured belongs to the slowing
    // down.
    Quat before = wings->localRotation();
    frames(1);
    EXPECT_FALSE(sameRotation(before, wings->localRotation())) << "it keeps turning";
    EXPECT_NEAR(w->currentSpeed, 6 * 0.95f, 1e-3f);
    frames(20);
    const float slowed = w->currentSpeed;
    // Twenty-one frames of slowing leave 6 * 0.95^21, about 2.04.
    EXPECT_LT(slowed, 6 * 0.5f);
    w->OnTouch();
    frames(1);
    // From 2.04 the next step gives about 2.24, whereas a start from standstill would give 0.3.
    EXPECT_NEAR(w->currentSpeed, slowed + (6 - slowed) * 0.05f, 1e-4f) << "from the present speed";
}

TEST_F(Responders, TheColourButtonCyclesThroughItsColours) {
    SceneObject* o = scene->createObject("Swatch");
    auto* image = o->addComponent<ScreenImage>();
    auto* swap = o->addComponent<UIImageSwapColor>();
    swap->images = image;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    swap->test = {red, green, blue};
    frames(1);
    // The image already shows red at start, so the first press gives green and the third wraps
    // from blue back to red.
    const Color expected[] = {green, blue, red, green};
    EXPECT_EQ(image->color, red);
    for (const Color& c : expected) {
        swap->PressButton();
        EXPECT_EQ(image->color, c);
    }
    EXPECT_TRUE(logged("Press !"));

    std::unique_ptr<Scene> out;
    std::string err = loadSceneJson(
        engine, Json::parse(R"({"objects": [{"name": "S", "components": [{"type": "UIImageSwapColor"}]}]})"),
        "swap.json", out);
    // A button with no colours has nothing to cycle through, so it is refused when the level is
    // loaded and not at the first press.
    EXPECT_NE(err.find("at least one colour"), std::string::npos) << err;
}

} // namespace
