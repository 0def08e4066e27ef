// Floor shadows: placed on a slope below the owner, the ray's offset, the floor layer, holes.

#include "game/camera/SnapShadow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

constexpr float kSlope = 20; // degrees: the floor falls away towards +z

// A 20 x 20 floor through the origin, tilted about x, on the "Floor" layer; a sheep above it.
struct SnapShadowTest : test::EngineTest {
    SnapShadowTest() { SnapShadow::resetForTests(); }
    ~SnapShadowTest() override { SnapShadow::resetForTests(); }

    Scene& scene = engine.newScene("hill");
    SceneObject* floor = makeFloor();
    SceneObject* sheep = scene.createObject("Sheep");
    SceneObject* shadow = scene.createObject("Shadow");

    SceneObject* makeFloor() {
        SceneObject* o = scene.createObject("Floor");
        o->setLayer(engine.settings().layer("Floor"));
        o->setEulerAngles({kSlope, 0, 0});
        auto* m = o->addComponent<MeshCollider>();
        m->setShape(MeshCollider::Shape::Plane);
        m->setSize({20, 0, 20});
        return o;
    }
    SnapShadow* snap(Vec3 at, Vec3 offset = Vec3(0), bool orient = true) {
        sheep->setPosition(at);
        auto* s = sheep->addComponent<SnapShadow>();
        s->Shadow = shadow;
        s->Offset = offset;
        s->AffectOrientation = orient;
        return s;
    }
    static float floorY(float z) { return -z * std::tan(glm::radians(kSlope)); }
    static Vec3 floorNormal() { return quatFromEuler({kSlope, 0, 0}) * kUp; }
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

} // namespace

TEST_F(SnapShadowTest, TheShadowLiesOnTheSlopeBelowItsOwnerTurnedToTheSlopeAndLiftedALittle) {
    snap({1, 2, 3});
    frames(1);
    ASSERT_TRUE(shadow->activeSelf());
    expectNear(shadow->position(), Vec3(1, floorY(3), 3) + floorNormal() * 0.01f, "position");
    expectNear(shadow->forward(), floorNormal(), "forward along the floor's normal");
}

TEST_F(SnapShadowTest, TheRayStartsAtTheOffsetButTheShadowStaysUnderTheOwner) {
    // From one unit up and one ahead: the height is the floor's there, x and z the owner's.
    snap({1, 0.5f, 3}, {0, 1, 1});
    frames(1);
    expectNear(shadow->position(), Vec3(1, floorY(4), 3) + floorNormal() * 0.01f, "position");
}

TEST_F(SnapShadowTest, WithoutOrientationTheShadowKeepsItsTurnAndIsLiftedAlongItsOwnForwardAxis) {
    shadow->setEulerAngles({90, 0, 0}); // lying flat, forward pointing down
    snap({1, 2, 3}, Vec3(0), false);
    frames(1);
    expectNear(shadow->position(), Vec3(1, floorY(3) - 0.01f, 3), "position");
    EXPECT_TRUE(sameRotation(shadow->rotation(), quatFromEuler({90, 0, 0})));
}

TEST_F(SnapShadowTest, OnlyTheFloorLayerCatchesTheShadow) {
    SceneObject* crate = scene.createObject("Crate");
    crate->setPosition({1, 0.5f, 3});
    crate->addComponent<BoxCollider>()->setSize({1, 0.5f, 1});
    snap({1, 2, 3});
    frames(1);
    EXPECT_NEAR(shadow->position().y, floorY(3) + floorNormal().y * 0.01f, 1e-3f);
    EXPECT_EQ(SnapShadow::layerFloor, int32_t(1u << engine.settings().layer("Floor")));
}

TEST_F(SnapShadowTest, AnOwnerThatDoesNotMovePlacesItsShadowOnce) {
    snap({1, 2, 3});
    frames(1);
    shadow->setPosition({7, 7, 7});
    frames(3);
    EXPECT_EQ(shadow->position(), Vec3(7, 7, 7));
    sheep->setPosition({2, 2, 3});
    frames(1);
    EXPECT_NEAR(shadow->position().x, 2, 1e-4f);
}

TEST_F(SnapShadowTest, OverAHoleTheShadowHidesAndOverFloorAgainItShows) {
    snap({1, 2, 3});
    frames(1);
    for (Vec3 away : {Vec3(1, 2, 30), Vec3(1, 6, 3)}) { // beyond the floor's edge; too high above it
        sheep->setPosition(away);
        frames(1);
        EXPECT_FALSE(shadow->activeSelf()) << away.y;
        sheep->setPosition({-2, 2, 2});
        frames(1);
        EXPECT_TRUE(shadow->activeSelf());
        expectNear(shadow->position(), Vec3(-2, floorY(2), 2) + floorNormal() * 0.01f, "back on the floor");
    }
}

TEST_F(SnapShadowTest, AShadowHiddenByOtherCodeStaysHidden) {
    snap({1, 2, 3});
    frames(1);
    shadow->setActive(false); // a sheep carried off hides its shadow itself
    sheep->setPosition({2, 2, 3});
    frames(2);
    EXPECT_FALSE(shadow->activeSelf());
}

TEST_F(SnapShadowTest, AMissingShadowIsReportedOnce) {
    snap({1, 2, 3})->Shadow = nullptr;
    for (int i = 0; i < 3; ++i) {
        sheep->setPosition({1, 2, 3.0f + float(i)});
        frames(1);
    }
    EXPECT_EQ(engine.log().count(LogLevel::Error, "No Shadow on Sheep"), 1u);
}

// A shadow that walks remembers the floor's face instead of searching for it: it must still land where
// a ray puts it, on the slope, over a board moved under it, and back on the slope once the board goes.
TEST_F(SnapShadowTest, AWalkingShadowLandsWhereARayPutsIt) {
    SceneObject* board = scene.createObject("Board");
    board->setLayer(engine.settings().layer("Floor"));
    board->setPosition({-5, 0, 0});
    board->addComponent<BoxCollider>()->setSize({2, 0.2f, 2});
    snap({-3, 2, -1});
    frames(1);
    for (int i = 0; i < 24; ++i) {
        const Vec3 at{-3 + 0.25f * float(i), 2, -1 + 0.1f * float(i)};
        if (i == 8) board->setPosition(at + Vec3(0.5f, -1.5f, 0)); // under the sheep's next steps
        if (i == 16) board->setActive(false);
        sheep->setPosition(at);
        frames(1);
        const auto hit =
            Physics::raycast(scene, at, {0, -1, 0}, SnapShadow::kRayLength, uint32_t(SnapShadow::layerFloor));
        ASSERT_TRUE(hit);
        const Quat facing = lookRotation(hit->normal, kUp);
        expectNear(shadow->position(), Vec3(at.x, hit->point.y, at.z) + facing * kForward * 0.01f,
                   "step " + std::to_string(i) + " on " + hit->object->name());
        EXPECT_TRUE(sameRotation(shadow->rotation(), facing)) << i;
    }
}
