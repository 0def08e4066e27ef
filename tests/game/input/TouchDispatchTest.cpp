// The touch dispatcher through real rays from the main camera: which tappables a press reaches, in
// what order, and what a release or a far object gets.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "game/input/TouchEventManager.h"
#include "support/TestEngine.h"

using namespace eng;

namespace {

// Writes "<name> touch" and "<name> release" to a shared list.
struct Tap : Touchable {
    std::vector<std::string>* heard = nullptr;
    std::string name;
    void OnTouch() override { heard->push_back(name + " touch"); }
    void OnRelease() override { heard->push_back(name + " release"); }
};

class TouchDispatch : public test::EngineTest {
protected:
    TouchDispatch() {
        scene = &engine.newScene("taps");
        SceneObject* cam = scene->createObject("Camera");
        cam->setTag("MainCamera");
        cam->setPosition(Vec3(0, 30, 0));
        cam->setEulerAngles(Vec3(90, 0, 0)); // looking straight down
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 20;
        manager = scene->createObject("Touch")->addComponent<TouchEventManager>();
    }

    // A solid box at `at` (2 units across).
    SceneObject* box(const std::string& name, const Vec3& at, SceneObject* parent = nullptr) {
        SceneObject* o = scene->createObject(name, parent);
        o->setPosition(at);
        o->addComponent<BoxCollider>()->setSize(Vec3(2, 2, 2));
        return o;
    }
    Tap* tap(SceneObject* o, const std::string& name) {
        Tap* t = o->addComponent<Tap>();
        t->heard = &heard;
        t->name = name;
        return t;
    }
    Vec2 screen(const Vec3& world) {
        Vec3 p = camera->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Presses (and with `release`, also releases) the pointer over `world` within one frame.
    std::vector<std::string> pressOn(const Vec3& world, bool release = false) {
        heard.clear();
        engine.input().queuePointer(PointerEvent::Press, screen(world));
        if (release) engine.input().queuePointer(PointerEvent::Release, screen(world));
        engine.frame(0.02f);
        if (!release) {
            engine.input().queuePointer(PointerEvent::Release, screen(world));
            engine.frame(0.02f);
        }
        return heard;
    }
    using Heard = std::vector<std::string>;

    Scene* scene = nullptr;
    Camera* camera = nullptr;
    TouchEventManager* manager = nullptr;
    std::vector<std::string> heard;
};

TEST_F(TouchDispatch, TwoTappablesOnOneObjectAreCalledInTheObjectsOrder) {
    SceneObject* o = box("Pair", Vec3(0));
    tap(o, "first");
    tap(o, "second");
    EXPECT_EQ(pressOn(Vec3(0)), (Heard{"first touch", "second touch"}));
    EXPECT_TRUE(logged("Hit Pair"));
}

TEST_F(TouchDispatch, ATappableHearsNothingWhileDisabledAndExactlyOnePressPerHitOnceEnabledAgain) {
    SceneObject* o = box("Pair", Vec3(0));
    tap(o, "first");
    Tap* second = tap(o, "second");
    second->setEnabled(false);
    EXPECT_EQ(pressOn(Vec3(0)), (Heard{"first touch"}));
    for (int i = 0; i < 3; ++i) {
        second->setEnabled(true);
        second->setEnabled(false);
    }
    second->setEnabled(true);
    EXPECT_EQ(pressOn(Vec3(0)), (Heard{"first touch", "second touch"}));
    manager->RegisterOnPress(second); // listed twice: still one call per hit
    EXPECT_EQ(pressOn(Vec3(0)), (Heard{"first touch", "second touch"}));
    second->object().setActive(false);
    EXPECT_EQ(manager->pressCount(), 1u) << "each tappable of the object left once: one listing stays";
}

TEST_F(TouchDispatch, APressGoesToTheObjectThatOwnsTheBodyOfTheColliderHit) {
    // A child with a collider of its own and no body anywhere above: the child is touched.
    SceneObject* plain = scene->createObject("Plain");
    plain->setPosition(Vec3(-6, 0, 0));
    tap(plain, "plain parent");
    tap(box("Loose", Vec3(-6, 0, 0), plain), "loose child");
    // A collider under a parent's body belongs to that body: the parent is touched.
    SceneObject* cart = scene->createObject("Cart");
    cart->setPosition(Vec3(6, 0, 0));
    cart->addComponent<PhysicsBody>()->setKinematic(true);
    tap(cart, "cart");
    tap(box("Wheel", Vec3(6, 0, 0), cart), "wheel");

    EXPECT_EQ(pressOn(Vec3(-6, 0, 0)), (Heard{"loose child touch"}));
    EXPECT_TRUE(logged("Hit Loose"));
    EXPECT_EQ(pressOn(Vec3(6, 0, 0)), (Heard{"cart touch"}));
    EXPECT_TRUE(logged("Hit Cart"));
}

TEST_F(TouchDispatch, APressAndAReleaseInOneFrameAreDispatchedInThatOrder) {
    Tap* t = tap(box("Button", Vec3(0)), "button");
    EXPECT_EQ(pressOn(Vec3(0), true), (Heard{"button touch"})) << "nothing registers for releases";
    EXPECT_EQ(engine.log().count(LogLevel::Info, "Hit Button"), 2u) << "each with its own ray";
    manager->RegisterOnRelease(t);
    EXPECT_EQ(pressOn(Vec3(0), true), (Heard{"button touch", "button release"}));
}

TEST_F(TouchDispatch, ObjectsFartherThanAHundredUnitsAlongTheRayAreNeverTouched) {
    // The ray starts at the camera's near plane, 29.7 units up.
    const struct {
        float top;
        bool touched;
    } cases[] = {{-60, true}, {-69, true}, {-71, false}, {-90, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.top);
        engine.log().clearCaptured();
        SceneObject* o = box("Deep", Vec3(0, c.top - 1, 0));
        tap(o, "deep");
        EXPECT_EQ(pressOn(Vec3(0)).size(), c.touched ? 1u : 0u);
        EXPECT_EQ(logged("Hit Deep"), c.touched) << "a miss logs nothing";
        o->destroy();
        engine.frame(0.02f);
    }
}

TEST_F(TouchDispatch, ATappableEnabledBeforeAnyDispatcherHearsNothingUntilEnabledAgain) {
    manager->object().destroy();
    engine.frame(0.02f);
    ASSERT_EQ(TouchEventManager::instance(), nullptr);
    SceneObject* o = box("Early", Vec3(0));
    Tap* early = tap(o, "early");
    scene->createObject("Touch")->addComponent<TouchEventManager>();
    EXPECT_TRUE(pressOn(Vec3(0)).empty());
    early->setEnabled(false);
    early->setEnabled(true);
    EXPECT_EQ(pressOn(Vec3(0)), (Heard{"early touch"}));
}

} // namespace
