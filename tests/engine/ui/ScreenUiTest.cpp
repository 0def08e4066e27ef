// Screen UI: layout over the screen, clicks that call operations by name, and the pointer kept from
// the world.

#include "engine/ui/ScreenUi.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/ScreenRect.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Records the calls it receives.
class UiProbe : public Behaviour {
public:
    // Entries are appended in call order with their argument as text, so comparing the whole list
    // checks the operation, the argument, the order and that nothing was called twice.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Answer(int id) { calls.push_back("Answer " + std::to_string(id)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    // Buttons find operations by these strings, not by the C++ method names, so an operation that
    // a test wants to call must be listed here.
    static void describe(ClassBuilder<UiProbe>& c) {
        c.op("Ping", &UiProbe::Ping);
        c.op("Answer", &UiProbe::Answer);
        c.op("Say", &UiProbe::Say);
    }
};
ENG_REGISTER(UiProbe)

struct Ui : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    SceneObject* canvas = nullptr;
    UiProbe* probe = nullptr;

    void SetUp() override {
        // Set before any frame runs. At this size one reference pixel is one screen pixel and the
        // centre is (640, 360), which is what the tap coordinates in these tests are worked out
        // from.
        engine.input().screenSize = {1280, 720};
        // Capturing is switched on for the test that searches the log for an error.
        engine.log().setCapture(true);
        scene = &engine.newScene("ui");
        canvas = scene->createObject("Canvas");
        canvas->addComponent<ScreenCanvas>();
        probe = scene->createObject("Probe")->addComponent<UiProbe>();
    }

    // A button of `size` reference pixels whose centre sits `at` from the given anchor.
    SceneObject* button(const std::string& name, Vec2 anchor, Vec2 at, Vec2 size, std::string op,
                        Value arg = {}, SceneObject* parent = nullptr) {
        // Without a parent the button goes directly under the canvas.
        SceneObject* o = scene->createObject(name, parent ? parent : canvas);
        auto* r = o->addComponent<ScreenRect>();
        r->setAnchor(anchor);
        r->size = size;
        o->setLocalPosition({at.x, at.y, 0});
        o->addComponent<ScreenImage>();
        auto* b = o->addComponent<ScreenButton>();
        ScreenButton::Call call;
        // The target is the probe's object, not the UiProbe component; the operation is then
        // looked up by name among what that object carries.
        call.target = &probe->object();
        call.operation = std::move(op);
        call.argument.value = std::move(arg);
        b->onClick.push_back(call);
        return o;
    }

    // Press and release are handled in separate frames, as in a real tap. Passing two different
    // points makes the pointer slide between them.
    void tap(Vec2 down, Vec2 up) {
        engine.input().queuePointer(PointerEvent::Press, down);
        engine.frame(1.0f / 60);
        engine.input().queuePointer(PointerEvent::Release, up);
        engine.frame(1.0f / 60);
    }
    void tap(Vec2 p) { tap(p, p); }
    ScreenUi& ui() { return *ScreenUi::of(*scene); }
};

} // namespace

TEST_F(Ui, AClickCallsTheOperationByNameWithItsArgument) {
    button("Ping", {0.5f, 0.5f}, {-300, 0}, {100, 100}, "Ping");
    button("Answer", {0.5f, 0.5f}, {0, 0}, {100, 100}, "Answer", 2);
    button("Say", {0.5f, 0.5f}, {300, 0}, {100, 100}, "Say", std::string("hello"));
    // The anchor is the screen centre, so an offset of -300 puts the button's centre at 640 - 300
    // = 340, and +300 puts it at 940.
    tap({340, 360});
    tap({640, 360});
    tap({940, 360});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "Answer 2", "Say hello"}));
}

TEST_F(Ui, OnlyAPressAndReleaseOnTheSameEnabledButtonClicks) {
    SceneObject* a = button("A", {0.5f, 0.5f}, {0, 0}, {100, 100}, "Ping");
    button("B", {0.5f, 0.5f}, {300, 0}, {100, 100}, "Answer", 7);
    // A covers x 590 to 690 and B covers 890 to 990, both at y 310 to 410. This release lands
    // inside B, and the next one above both.
    tap({640, 360}, {940, 360}); // slid off onto another button
    tap({640, 360}, {640, 600}); // slid off onto nothing
    a->getComponent<ScreenButton>()->setEnabled(false);
    tap({640, 360});
    EXPECT_TRUE(probe->calls.empty());
    // Enabling A again and getting a click shows that the silence before came from the disabled
    // state, not from a badly aimed tap.
    a->getComponent<ScreenButton>()->setEnabled(true);
    tap({640, 360});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(Ui, ThePressGoesToTheTopmostButtonAndAChildPictureBelongsToItsButton) {
    button("Under", {0.5f, 0.5f}, {0, 0}, {200, 200}, "Answer", 1);
    // Over shares its centre and parent with Under but is created later, which puts it on top.
    SceneObject* over = button("Over", {0.5f, 0.5f}, {0, 0}, {100, 100}, "Answer", 2);
    SceneObject* icon = scene->createObject("Icon", over);
    icon->addComponent<ScreenRect>()->size = {40, 40};
    icon->addComponent<ScreenImage>();
    // The icon has an image but no button of its own, so the press must pass to its parent Over.
    tap({640, 360}); // on the icon, inside Over
    // Over ends at x 690 and Under at 740, so 720 hits only the lower one.
    tap({720, 360}); // only Under there
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Answer 2", "Answer 1"}));
}

TEST_F(Ui, APressOnTheUiIsKeptFromTheWorldForItsWholeGesture) {
    SceneObject* b = button("B", {0.5f, 0.5f}, {0, 0}, {100, 100}, "Ping");
    EXPECT_TRUE(ui().isOverUi({640, 360}));
    EXPECT_FALSE(ui().isOverUi({100, 100}));

    engine.input().queuePointer(PointerEvent::Press, {640, 360});
    engine.frame(1.0f / 60);
    EXPECT_TRUE(ui().pointerCaptured());
    // Capture is decided at the press and must not depend on the button still being there. If it
    // ended here, the rest of the gesture would reach the world as a stray drag or release.
    b->setActive(false); // the button goes away under the finger
    engine.frame(1.0f / 60);
    EXPECT_TRUE(ui().pointerCaptured()) << "still the UI's gesture";
    engine.input().queuePointer(PointerEvent::Release, {640, 360});
    engine.frame(1.0f / 60);
    // Capture lasts through the frame that handles the release, so world code running in that
    // frame can still tell whose release it is.
    EXPECT_TRUE(ui().pointerCaptured()) << "the release too";
    EXPECT_TRUE(probe->calls.empty());

    // A new press on empty screen starts a gesture of its own, and that clears the capture.
    tap({100, 100});
    EXPECT_FALSE(ui().pointerCaptured());
}

TEST_F(Ui, ACallWithoutAReceiverIsLoggedAndTheOthersStillRun) {
    SceneObject* o = button("B", {0.5f, 0.5f}, {0, 0}, {100, 100}, "NoSuchOperation");
    auto* b = o->getComponent<ScreenButton>();
    ScreenButton::Call ok;
    ok.target = &probe->object();
    ok.operation = "Ping";
    // The working call is added after the failing one, so it is reached only if the failure does
    // not end the loop.
    b->onClick.push_back(ok);
    tap({640, 360});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping"}));
    EXPECT_TRUE(engine.log().contains(LogLevel::Error,
                                      "ScreenButton on Canvas/B: nothing on Probe answers NoSuchOperation"));
}

// One screen to lay out. A match of 0 scales by the width ratio to 1280 and 1 by the height ratio
// to 720.
struct CornerCase {
    Vec2 screen;
    float match;
    UiRect expected; // pixels, origin bottom-left
};

class CornerLayout : public ::testing::TestWithParam<CornerCase> {};

// A 200 x 100 button held 20 reference pixels in from the top-right corner, on a 1280 x 720 layout.
TEST_P(CornerLayout, AButtonAnchoredToTheTopRightCornerStaysThereAndScalesWithTheScreen) {
    const CornerCase& c = GetParam();
    Engine engine;
    engine.input().screenSize = c.screen;
    Scene& scene = engine.newScene("corner");
    SceneObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<ScreenCanvas>()->match = c.match;
    SceneObject* b = scene.createObject("Button", canvas);
    auto* r = b->addComponent<ScreenRect>();
    r->setAnchor({1, 1});
    // With the pivot in the button's own top-right corner, the position of (-20, -20) is the gap
    // between that corner and the screen's.
    r->pivot = {1, 1};
    r->size = {200, 100};
    b->setLocalPosition({-20, -20, 0});
    engine.frame(1.0f / 60);
    UiRect got;
    // The rectangle is meaningful only when the call returns true, hence the assert.
    ASSERT_TRUE(ScreenUi::of(scene)->screenRectOf(*b, c.screen, got));
    EXPECT_NEAR(got.x, c.expected.x, 0.01f);
    EXPECT_NEAR(got.y, c.expected.y, 0.01f);
    EXPECT_NEAR(got.w, c.expected.w, 0.01f);
    EXPECT_NEAR(got.h, c.expected.h, 0.01f);
}

// For the wide phone the scale is 1080 / 720 = 1.5, so the button is 300 x 150 with a gap of 30: x
// = 2400 - 30 - 300 = 2070 and y = 1080 - 30 - 150 = 900. For the tablet it is 1024 / 1280 = 0.8,
// giving 160 x 80 with a gap of 16. In the two rows with a match of 0.5 the width and height
// ratios are equal, so the blend does not affect the result.
INSTANTIATE_TEST_SUITE_P(
    Screens, CornerLayout,
    ::testing::Values(CornerCase{{1280, 720}, 0.5f, {1060, 600, 200, 100}},   // the design size
                      CornerCase{{2560, 1440}, 0.5f, {2120, 1200, 400, 200}}, // twice as large
                      CornerCase{{2400, 1080}, 1.0f, {2070, 900, 300, 150}}, // wide phone, follows the height
                      CornerCase{{1024, 768}, 0.0f, {848, 672, 160, 80}}));  // tablet, follows the width
