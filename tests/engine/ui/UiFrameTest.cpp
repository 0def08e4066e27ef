// Screen UI in frames: drawn over the world, text that shows, and the debug overlay's moments.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/TextLabel.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Screen size, canvas reference resolution and offscreen frame are all 320 x 180, so one canvas
// unit is one pixel and a test can work out where an element lies. A centred element of 40 x 40,
// for example, covers x 140 to 180 and y 70 to 110.
struct UiFrame : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    SceneObject* canvas = nullptr;
    OffscreenFrame frame{320, 180};

    void SetUp() override {
        engine.input().screenSize = {320, 180};
        // Capture starts before the scene is built, so errors logged while objects are set up are
        // also kept for the tests that read the log.
        engine.log().setCapture(true);
        scene = &engine.newScene("ui");
        SceneObject* cam = scene->createObject("Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 0, -10});
        // The bright-pixel counts rely on this black background: red above 0.5 can then only come
        // from something drawn.
        cam->addComponent<Camera>()->background = {0, 0, 0, 1};
        canvas = scene->createObject("Canvas");
        canvas->addComponent<ScreenCanvas>()->referenceResolution = {320, 180};
    }
    SceneObject* element(const std::string& name, Vec2 size) {
        SceneObject* o = scene->createObject(name, canvas);
        o->addComponent<ScreenRect>()->size = size;
        return o;
    }
    void draw() { RenderWorld::of(*scene)->drawInto(frame.device()); }
    // Counts pixels whose red is above 0.5, with x1 and y1 exclusive, so the frame's own width and
    // height can be passed as ends. White letters count; pure blue or dim edge pixels do not.
    int brightPixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += frame.pixel(x, y).r > 0.5f;
        return n;
    }
};

} // namespace

TEST_F(UiFrame, ScreenImagesDrawOverTheWorld) {
    auto* sprite = scene->createObject("Sheep")->addComponent<SpriteRenderer>();
    sprite->sprite = makeSprite(makeTextureFromPixels(4, 4,
                                                      [](int, int) {
                                                          return Color{1, 0, 0, 1};
                                                      }),
                                {0, 0, 4, 4}, {0.5f, 0.5f}, 1);
    // A high order among world sprites must still not lift the sheep above the screen UI.
    sprite->sortingOrder = 1000;
    element("Panel", {40, 40})->addComponent<ScreenImage>()->color = {0, 0, 1, 1};
    draw();
    Color centre = frame.pixel(160, 90);
    EXPECT_GT(centre.b, 0.9f);
    EXPECT_LT(centre.r, 0.1f);
    // This probe lies 30 pixels from the centre while the panel reaches only 20, so red here
    // proves the sprite was drawn and that the blue centre really covers it.
    EXPECT_GT(frame.pixel(160, 120).r, 0.9f) << "the sprite around the panel";
}

TEST_F(UiFrame, ATextLabelShowsItsTextInsideItsRect) {
    auto* label = element("Label", {200, 60})->addComponent<TextLabel>();
    label->text = "Woolly";
    label->fontSize = 40;
    draw();
    EXPECT_GT(brightPixels(60, 60, 260, 120), 200) << "letters inside the rect";
    // The label's rect starts at row 60, so stopping at 55 leaves five rows of slack.
    EXPECT_EQ(brightPixels(0, 0, 320, 55), 0) << "nothing below it";
    EXPECT_GT(label->renderedSize().y, 30);
    // Emptying the text after a draw checks that the letters of the previous frame are neither
    // cached nor left in the picture.
    label->text = "";
    draw();
    EXPECT_EQ(brightPixels(60, 60, 260, 120), 0);
    for (auto& line : engine.log().captured())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// A title on a banner: the text fills the banner's rect and must stay on it at any screen size and
// while the banner squashes (narrower and taller).
TEST_F(UiFrame, TextThatFitsItsRectStaysOnItsBannerAtEverySizeAndSquash) {
    // Centred on the screen, the banner covers x 80 to 240, the limits passed to spillsPast below.
    SceneObject* banner = element("Banner", {160, 40});
    auto* label = scene->createObject("Text", banner)->addComponent<TextLabel>();
    label->text = "Woolvale";
    label->fontSize = 60; // far too big for the banner
    // On a single line the oversized word can only run out sideways, which is the direction
    // spillsPast measures.
    label->wrap = false;
    // Counts bright pixels left of x0 or from x1 onwards, over the full height. The frame is a
    // parameter because the last part of the test draws into a larger one. Overflow above or below
    // is not counted; the renderedSize checks cover the height.
    auto spillsPast = [&](OffscreenFrame& f, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < int(f.device().size().y); ++y)
            for (int x = 0; x < int(f.device().size().x); ++x)
                n += (x < x0 || x >= x1) && f.pixel(x, y).r > 0.5f;
        return n;
    };
    draw();
    // The zero counts further down only mean something if the text overflows without fitting, so
    // the test stops here when it does not.
    ASSERT_GT(spillsPast(frame, 80, 240), 0) << "without fitting, the text runs off the banner";

    label->fitToRect = true;
    draw();
    EXPECT_EQ(spillsPast(frame, 80, 240), 0);
    EXPECT_GT(brightPixels(80, 70, 240, 110), 300) << "the text is still there, filling the banner";
    EXPECT_LE(label->renderedSize().x, 160.5f);
    EXPECT_LE(label->renderedSize().y, 40.5f);
    const float wide = label->renderedSize().x;

    // The width of 160 x 0.75 is 120, giving x 100 to 220, and the height of 40 x 1.25 is 50.
    banner->setLocalScale({0.75f, 1.25f, 1}); // the squash: 120 wide on screen
    draw();
    EXPECT_EQ(spillsPast(frame, 100, 220), 0) << "the text narrows with its banner";
    EXPECT_LT(label->renderedSize().x, wide);

    // The squash is undone first because `wide` was measured without it.
    banner->setLocalScale({1, 1, 1});
    OffscreenFrame big{640, 360}; // twice the reference: the banner is 320 wide
    // The input's screen size changes together with the frame, keeping the two in agreement as in
    // SetUp.
    engine.input().screenSize = {640, 360};
    RenderWorld::of(*scene)->drawInto(big.device());
    EXPECT_EQ(spillsPast(big, 160, 480), 0);
    EXPECT_GT(label->renderedSize().x, wide * 1.6f) << "and grows with the screen";
    for (auto& line : engine.log().captured())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(UiFrame, ACanvasInsideAnotherIsDrawnOnceWithIt) {
    SceneObject* inner = scene->createObject("Inner", canvas);
    inner->addComponent<ScreenCanvas>();
    SceneObject* veil = scene->createObject("Veil", inner);
    // Half opacity makes a second draw visible: one pass over black gives 0.5, two would give
    // 0.75, far outside the tolerance. An opaque veil would look the same either way.
    veil->addComponent<ScreenImage>()->color = {1, 1, 1, 0.5f}; // fills the screen
    draw();
    EXPECT_NEAR(frame.pixel(10, 10).r, 0.5f, 0.03f) << "half white over black, not drawn twice";
}

TEST_F(UiFrame, AGraphicOutsideAnyCanvasSaysSo) {
    scene->createObject("Stray")->addComponent<ScreenImage>();
    // No frame is drawn in between, so the error has to be logged when the component is added.
    EXPECT_TRUE(engine.log().contains(LogLevel::Error,
                                      "ScreenImage on Stray is not under a ScreenCanvas and will not show"));
}

namespace {
// Counts its overlay calls and remembers a press from any of them, since |= never clears the flag.
class OverlayProbe : public Behaviour {
public:
    int calls = 0;
    bool pressed = false;
    void onDebugOverlay() override {
        ++calls;
        pressed |= debuggui::button("JUMP", {5, 5}, {150, 25});
    }
};
} // namespace

TEST(DebugOverlayMoments, RunOnlyForRunningBehavioursAndDrawNothingHeadless) {
    Engine engine;
    Scene& s = engine.newScene("overlay");
    auto* on = s.createObject("On")->addComponent<OverlayProbe>();
    auto* off = s.createObject("Off")->addComponent<OverlayProbe>();
    off->setEnabled(false);
    SceneObject* hidden = s.createObject("Hidden");
    auto* inactive = hidden->addComponent<OverlayProbe>();
    hidden->setActive(false);
    // The return value is the number of behaviours that were run: the disabled one and the one on
    // an inactive object are left out.
    EXPECT_EQ(runDebugOverlayMoments(s), 1);
    EXPECT_EQ(on->calls, 1);
    EXPECT_EQ(off->calls + inactive->calls, 0);
    EXPECT_FALSE(on->pressed) << "no overlay, no press";
    EXPECT_FALSE(debuggui::active());
}
