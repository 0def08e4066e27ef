// Scrolling textures: the offset grows with game time, on the chosen material and property only.

#include "game/camera/ScrollingUVs.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// A river mesh with two materials (banks and water) scrolled by ScrollingUVs.
struct ScrollingUVsTest : test::EngineTest {
    // Both pointers are replaced by each build(), so a test must not keep copies of them across a
    // rebuild.
    MeshRenderer* renderer = nullptr;
    ScrollingUVs* scroll = nullptr;

    ScrollingUVsTest() { build(); }
    // A new scene with a fresh river.
    void build() {
        SceneObject* river = engine.newScene("river").createObject("River");
        renderer = river->addComponent<MeshRenderer>();
        renderer->mesh = builtinMesh("Plane");
        // Index 0 is never scrolled and serves as the control; index 1 is the one under test.
        renderer->materials.resize(2);
        scroll = river->addComponent<ScrollingUVs>();
        scroll->materialIndex = 1;
        // Different sizes and signs on the two axes, so swapped or shared components would show.
        scroll->uvAnimationRate = {0.5f, -0.25f};
    }
    Vec2 offset(int material, const std::string& property = "_MainTex") {
        return renderer->material(material)->textureOffset(property);
    }
};

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

} // namespace

TEST_F(ScrollingUVsTest, TheOffsetFollowsGameTimeWhateverTheFrameRate) {
    // 1.25 s of game time in frames of different lengths: the offset never wraps.
    for (float dt : {0.25f, 0.05f, 1.0f / 60}) {
        // Rebuilt for each frame length so the offset starts from zero. 1.25 s at (0.5, -0.25) per
        // second gives (0.625, -0.3125), whether it takes 5, 25 or 75 frames.
        build();
        runFor(1.25, dt);
        expectNear(offset(1), {0.625f, -0.3125f}, "frames of " + std::to_string(dt));
        expectNear(offset(0), {0, 0}, "the other material");
    }
    build();
    // 3 per second for 2 s gives 6; an offset wrapped into 0..1 would read 0 instead.
    scroll->uvAnimationRate = {3, 0};
    runFor(2, 0.1f);
    expectNear(offset(1), {6, 0}, "beyond one repeat");
}

TEST_F(ScrollingUVsTest, ANamedTexturePropertyScrollsAloneAndTheMainTextureStays) {
    scroll->textureName = "_DetailTex";
    runFor(1, 0.1f);
    expectNear(offset(1, "_DetailTex"), {0.5f, -0.25f}, "detail");
    expectNear(offset(1), {0, 0}, "main");
}

TEST_F(ScrollingUVsTest, WhileTheRendererIsOffTheOffsetGrowsAndShowsOnceItIsBack) {
    runFor(1, 0.1f);
    // Only the writing to the material stops: the material keeps its value from the first second
    // while the running offset goes on to (1, -0.5).
    renderer->setEnabled(false);
    runFor(1, 0.1f);
    expectNear(offset(1), {0.5f, -0.25f}, "frozen while off");
    renderer->setEnabled(true);
    // One more frame is needed to write the offset. It adds 0.1 s, so 2.1 s in all give 1.05 and
    // -0.525.
    frames(1, 0.1f);
    expectNear(offset(1), {1.05f, -0.525f}, "caught up");
}

TEST_F(ScrollingUVsTest, AMaterialIndexBeyondTheRenderersIsReportedOnceAndTheOffsetStillRuns) {
    // With two materials the valid indices are 0 and 1, so 2 is the first one out of range.
    scroll->materialIndex = 2;
    runFor(1, 0.1f);
    // Ten frames run with the bad index, but the message may appear just once.
    EXPECT_EQ(engine.log().count(LogLevel::Error, "No material 2 on River to scroll"), 1u);
    expectNear(scroll->uvOffset, {0.5f, -0.25f}, "state");
    expectNear(offset(1), {0, 0}, "nothing else moved");
}
