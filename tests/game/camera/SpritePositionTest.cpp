// Sprite order from depth: the rounding, the order a sprite keeps, and the behaviour's self-removal.

#include "game/camera/SpritePosition.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// A sprite's order is its own starting order minus 100 times its z, rounded to a whole number.
// Props are built with their depth, order and flags already set, and the first frame then applies
// the rule. What differs between the tests is what happens afterwards: the behaviour either
// removes itself, leaving the order fixed, or stays and follows the depth.
struct SpritePositionTest : test::EngineTest {
    Scene& scene = engine.newScene("props");
    // The `stay` flag is the inverse of shouldIKillMyself, so a plain prop(z, order) removes its
    // behaviour after the first frame.
    SceneObject* prop(float z, int order, bool stay = false, bool isStatic = false) {
        SceneObject* o = scene.createObject("Prop");
        o->setPosition({0, 0, z});
        o->setStatic(isStatic);
        o->addComponent<SpriteRenderer>()->sortingOrder = order;
        o->addComponent<SpritePosition>()->shouldIKillMyself = !stay;
        return o;
    }
    // Reads the renderer and not the behaviour, which may already have removed itself.
    static int orderOf(SceneObject* o) { return o->getComponent<SpriteRenderer>()->sortingOrder; }
};

} // namespace

TEST_F(SpritePositionTest, FartherSpritesGetLowerOrdersCountedFromTheirOwn) {
    struct Case {
        int initial;
        float z;
        int order;
    };
    // The first row is 10 - 200 = -190. The depths 0.125 and 0.375 are exact in binary, so their
    // products are true halves and test rounding to even.
    const Case cases[] = {
        {10, 2, -190},
        {0, 0.125f, -12}, // 12.5 goes to the even 12
        {0, 0.375f, -38}, // 37.5 goes to the even 38
        {0, -0.125f, 12}, // -12.5 goes to -12
        {3, -1.5f, 153},
        {7, 0.07f, 7}, // the computed 0 equals the last order written (0): the sprite keeps its 7
        {0, 1e9f, -2147483647 - 1}, // far beyond: saturates instead of wrapping
    };
    for (const Case& c : cases) {
        SceneObject* o = prop(c.z, c.initial);
        frames(1);
        EXPECT_EQ(orderOf(o), c.order) << c.initial << " at z " << c.z;
    }
}

TEST_F(SpritePositionTest, ByDefaultItSetsTheOrderOnceAndRemovesItself) {
    SceneObject* o = prop(1, 0);
    frames(1);
    EXPECT_EQ(o->getComponent<SpritePosition>(), nullptr);
    o->setPosition({0, 0, 3});
    frames(1);
    // Still the -100 from z 1; a behaviour left in place would have written -300 for z 3.
    EXPECT_EQ(orderOf(o), -100);
}

TEST_F(SpritePositionTest, ToldToStayItFollowsTheDepthUnlessItsObjectIsStatic) {
    SceneObject* walker = prop(1, 5, true);
    // Static wins over the request to stay.
    SceneObject* post = prop(1, 5, true, true);
    frames(1);
    walker->setPosition({0, 0, -2});
    post->setPosition({0, 0, -2});
    frames(1);
    // Counted from the original 5, so 5 + 200 = 205. Counting from the -95 written a frame earlier
    // would give 105.
    EXPECT_EQ(orderOf(walker), 205);
    EXPECT_EQ(orderOf(post), -95);
    EXPECT_EQ(post->getComponent<SpritePosition>(), nullptr);
}

TEST_F(SpritePositionTest, WithoutASpriteRendererItReportsAndRemovesItself) {
    SceneObject* o = scene.createObject("Bare");
    o->addComponent<SpritePosition>();
    frames(1);
    EXPECT_TRUE(loggedError("No SpriteRenderer on Bare"));
    EXPECT_EQ(o->getComponent<SpritePosition>(), nullptr);
}
