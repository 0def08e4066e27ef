// The window's side of input and layout: SDL events into the primary pointer and "Cancel", and the
// game view kept at a sensible shape.

#include "engine/input/Input.h"
#include "engine/platform/GameView.h"
#include "engine/platform/SdlInputBackend.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

// A 1000 x 500 window whose drawable has twice the pixels (a high-density screen) and a game view
// that leaves 100-pixel bars left and right.
struct Backend : ::testing::Test {
    SdlInputBackend backend;
    Input input;
    void SetUp() override { backend.setView({1000, 500}, {2000, 1000}, {100, 0, 1800, 1000}); }
};

} // namespace

TEST_F(Backend, TheMouseBecomesThePointerInGameViewPixelsFromTheBottomLeft) {
    backend.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 100), input);
    input.beginFrame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pressPosition(), Vec2(100, 800)); // (200 - 100, 1000 - 200)
    backend.handle(mouse(SDL_MOUSEBUTTONUP, 500, 400), input);
    input.beginFrame();
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_EQ(input.releasePosition(), Vec2(900, 200));
    EXPECT_FALSE(input.pointerHeld());
}

// What the window pushes for a game-view pixel (the auto-player's taps) comes back as that pixel.
TEST_F(Backend, AGameViewPixelTakenToTheWindowAndBackIsTheSamePixel) {
    for (Vec2 p : {Vec2(0, 0), Vec2(100, 800), Vec2(900, 200), Vec2(1800, 1000)}) {
        const Vec2 w = backend.toWindow(p);
        EXPECT_EQ(backend.toView(w), p) << p.x << ", " << p.y;
    }
    EXPECT_EQ(backend.toWindow({100, 800}), Vec2(100, 100));
}

TEST_F(Backend, TheFirstFingerIsThePointerAndTheOthersAndTheirMouseEchoesAreIgnored) {
    backend.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), input);
    EXPECT_FALSE(backend.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_TOUCH_MOUSEID), input));
    EXPECT_FALSE(backend.handle(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), input));
    EXPECT_FALSE(backend.handle(finger(SDL_FINGERUP, 8, 0.1f, 0.1f), input));
    input.beginFrame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pressPosition(), Vec2(900, 500));
    backend.handle(finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), input);
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(1400, 500));
    backend.handle(finger(SDL_FINGERUP, 7, 0.75f, 0.5f), input);
    input.beginFrame();
    EXPECT_TRUE(input.pointerReleased());
}

TEST_F(Backend, APressOnTheBarsIsIgnoredButAReleaseAlwaysArrives) {
    EXPECT_FALSE(backend.handle(mouse(SDL_MOUSEBUTTONDOWN, 20, 250), input)); // on the left bar
    input.beginFrame();
    EXPECT_FALSE(input.pointerPressed());
    backend.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 250), input);
    backend.handle(mouse(SDL_MOUSEBUTTONUP, 990, 250), input); // released over the right bar
    input.beginFrame();
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_EQ(input.releasePosition(), Vec2(1800, 500)) << "clamped to the view's edge";
    // Losing the window's focus lets go of a held pointer.
    backend.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 250), input);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    backend.handle(lost, input);
    input.beginFrame();
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(Backend, EscapeAndTheBackKeyPressCancel) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        backend.handle(key(k), input);
        input.beginFrame();
        EXPECT_TRUE(input.buttonDown("Cancel")) << k;
    }
    backend.handle(key(SDLK_SPACE), input);
    input.beginFrame();
    EXPECT_FALSE(input.buttonDown("Cancel"));
}

TEST_F(Backend, ABlockedPointerTakesNoNewPress) {
    EXPECT_FALSE(backend.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 250), input, true));
    input.beginFrame();
    EXPECT_FALSE(input.pointerPressed());
}

TEST(GameView, KeepsTheViewBetweenTheShapesOfTabletsAndWidePhones) {
    struct Case {
        Vec2 output;
        PixelRect view;
    } cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}},     // 16:9 fills
        {{2400, 1080}, {0, 0, 2400, 1080}},   // a 20:9 phone fills
        {{2048, 1536}, {0, 0, 2048, 1536}},   // a 4:3 tablet fills
        {{3440, 1000}, {520, 0, 2400, 1000}}, // too wide: bars left and right
        {{720, 1280}, {0, 352, 720, 576}},    // a tall window: bars above and below
    };
    for (auto& c : cases) {
        PixelRect v = fitGameView(c.output, 1.25f, 2.4f);
        EXPECT_EQ(v.x, c.view.x);
        EXPECT_EQ(v.y, c.view.y);
        EXPECT_EQ(v.w, c.view.w);
        EXPECT_EQ(v.h, c.view.h);
    }
}
