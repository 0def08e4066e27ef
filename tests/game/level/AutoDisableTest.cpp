// Short-lived objects: the inside or outside layer taken from the parent two physics steps after each
// enabling, and the end of their lifetime (switched off, destroyed, or kept when it is the scene's
// "FX_Watersplash").

#include "game/level/AutoDisable.h"
#include "support/TestEngine.h"

namespace {

constexpr float kStep = 0.02f; // one physics step per frame

class ShortLived : public test::EngineTest {
protected:
    ShortLived() {
        engine.settings().setLayerName(20, "ShedInside");
        engine.settings().setLayerName(21, "InsideOutside");
        engine.settings().setLayerName(22, "Meadow");
    }
    // An inactive effect named `name` under a parent on `parentLayer`, on layer "Default" itself.
    eng::SceneObject* effect(const std::string& parentLayer, const std::string& name = "Puff",
                             float delay = 1, bool destroy = false) {
        eng::SceneObject* parent = scene.createObject("Parent");
        parent->setLayer(engine.settings().layer(parentLayer));
        eng::SceneObject* fx = scene.createObject(name, parent);
        fx->setActive(false);
        eng::SceneObject* child = scene.createObject("Sparks", fx);
        (void)child;
        auto* a = fx->addComponent<AutoDisable>();
        a->delay = delay;
        a->isDestroy = destroy;
        return fx;
    }
    int layer(const char* name) { return engine.settings().layer(name); }

    eng::Scene& scene = engine.newScene("fx");
};

TEST_F(ShortLived, AfterTwoPhysicsStepsTheEffectTakesThePlainLayerOfItsParentsSide) {
    struct Case {
        const char* parentLayer;
        const char* expected;
    };
    for (const Case& c : {Case{"ShedInside", "DefaultInside"}, Case{"DefaultOutside", "DefaultOutside"},
                          Case{"InsideOutside", "DefaultOutside"}, Case{"Meadow", "Default"}}) {
        SCOPED_TRACE(c.parentLayer);
        eng::SceneObject* fx = effect(c.parentLayer);
        fx->setActive(true);
        frames(1, kStep);
        EXPECT_EQ(fx->layer(), layer("Default")) << "not after one step";
        frames(1, kStep);
        EXPECT_EQ(fx->layer(), layer(c.expected));
        EXPECT_EQ(fx->child(0)->layer(), layer("Default")) << "its children keep theirs";
    }
    EXPECT_EQ(AutoDisable::defaultInside, layer("DefaultInside"));
    EXPECT_EQ(AutoDisable::defaultOutside, layer("DefaultOutside"));
}

TEST_F(ShortLived, EachEnablingStartsANewLifetimeThatEndsSwitchedOff) {
    eng::SceneObject* fx = effect("ShedInside", "Puff", 0.5f);
    fx->setActive(true);
    frames(24, kStep);
    EXPECT_TRUE(fx->activeSelf());
    frames(1, kStep);
    EXPECT_FALSE(fx->activeSelf());
    // Shown again under an outside parent: a new layer check and a new half second.
    fx->parent()->setLayer(layer("DefaultOutside"));
    fx->setActive(true);
    frames(2, kStep);
    EXPECT_EQ(fx->layer(), layer("DefaultOutside"));
    frames(22, kStep);
    EXPECT_TRUE(fx->activeSelf());
    frames(1, kStep);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(ShortLived, TheWaterSplashIsOnlySwitchedOffWhileItsCloneIsDestroyed) {
    eng::SceneObject* splash = effect("Meadow", "FX_Watersplash", 0.3f, true);
    eng::SceneObject* clone = effect("Meadow", "FX_Watersplash(Clone)", 0.3f, true);
    eng::Ref<eng::SceneObject> cloneRef = clone;
    splash->setActive(true);
    clone->setActive(true);
    frames(16, kStep);
    ASSERT_TRUE(eng::Ref<eng::SceneObject>(splash));
    EXPECT_FALSE(splash->activeSelf());
    EXPECT_FALSE(cloneRef) << "the clone is gone";
}

} // namespace
