#include "PhysicsFixture.h"

#include <optional>

namespace physics_test {
namespace {

// A small level: a floor, a sheep with its own body, a cart whose wheel (a child) has the collider, a
// sign whose button (a child) has a collider and no body, a zone, a ghost on the layer rays ignore and a
// ball far down the x = 20 lane.
class RaycastTest : public PhysicsTest {
protected:
    RaycastTest() {
        eng::Settings& s = engine.settings();
        s.setLayerName(8, "Sheep");
        s.setLayerName(10, "Floor");
        s.setLayerName(12, "Zones");
        floor()->setLayer(10);
        eng::SceneObject* sheep = ball("Sheep", Vec3(0, 1, 0));
        sheep->setLayer(8);
        body(sheep, 1, false);
        eng::SceneObject* cart = make("Cart", Vec3(3, 1, 0));
        body(cart, 1, false)->setKinematic(true);
        box(make("Wheel", Vec3(0), cart), Vec3(1));
        eng::SceneObject* sign = make("Sign", Vec3(-3, 1, 0));
        box(sign, Vec3(0.2f, 0.2f, 0.2f))->setCenter(Vec3(0, -0.5f, 0));
        ball("Button", Vec3(0), sign);
        eng::SceneObject* zone = make("Zone", Vec3(0, 1, -5));
        zone->setLayer(12);
        box(zone, Vec3(2), true);
        ball("Ghost", Vec3(6, 1, 0))->setLayer(2);
        ball("Far", Vec3(20, 1, 120));
    }
};

struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    std::optional<uint32_t> mask;
    bool raysHitTriggers;
    eng::TriggerRays triggers;
    const char* object;   // expected hit object, nullptr for no hit
    const char* collider; // object of the collider hit
    float distance;
};

const uint32_t kFloorOnly = 1u << 10;
const uint32_t kEverything = ~0u;
constexpr auto kSetting = eng::TriggerRays::FromSettings;

const RayCase kRays[] = {
    {"open floor", {10, 5, 10}, {0, -1, 0}, 100, {}, false, kSetting, "Floor", "Floor", 5},
    {"a sheep with its own body", {0, 5, 0}, {0, -2, 0}, 100, {}, false, kSetting, "Sheep", "Sheep", 3.5f},
    {"a collider under its parent's body reports the parent",
     {3, 5, 0},
     {0, -1, 0},
     100,
     {},
     false,
     kSetting,
     "Cart",
     "Wheel",
     3.5f},
    {"a child's own collider without a body reports the child",
     {-3, 5, 0},
     {0, -1, 0},
     100,
     {},
     false,
     kSetting,
     "Button",
     "Button",
     3.5f},
    {"a hit farther than the ray's length is missed",
     {20, 1, 0},
     {0, 0, 1},
     100,
     {},
     false,
     kSetting,
     nullptr,
     nullptr,
     0},
    {"the same hit within a longer ray",
     {20, 1, 0},
     {0, 0, 1},
     200,
     {},
     false,
     kSetting,
     "Far",
     "Far",
     119.5f},
    {"a mask without the sheep's layer sees the floor",
     {0, 5, 0},
     {0, -1, 0},
     100,
     kFloorOnly,
     false,
     kSetting,
     "Floor",
     "Floor",
     5},
    {"the ignored layer is skipped by default",
     {6, 5, 0},
     {0, -1, 0},
     100,
     {},
     false,
     kSetting,
     "Floor",
     "Floor",
     5},
    {"a mask that names the ignored layer sees it",
     {6, 5, 0},
     {0, -1, 0},
     100,
     kEverything,
     false,
     kSetting,
     "Ghost",
     "Ghost",
     3.5f},
    {"a trigger zone is passed when the project says so",
     {0, 5, -5},
     {0, -1, 0},
     100,
     {},
     false,
     kSetting,
     "Floor",
     "Floor",
     5},
    {"a trigger zone stops the ray when the project says so",
     {0, 5, -5},
     {0, -1, 0},
     100,
     {},
     true,
     kSetting,
     "Zone",
     "Zone",
     3},
    {"a ray may ignore trigger zones whatever the project says",
     {0, 5, -5},
     {0, -1, 0},
     100,
     {},
     true,
     eng::TriggerRays::Ignore,
     "Floor",
     "Floor",
     5},
    {"a ray that starts inside a shape passes out of it",
     {0, 1, 0},
     {0, -1, 0},
     100,
     {},
     false,
     kSetting,
     "Floor",
     "Floor",
     1},
    {"a ray shorter than the gap hits nothing",
     {10, 5, 10},
     {0, -1, 0},
     4.9f,
     {},
     false,
     kSetting,
     nullptr,
     nullptr,
     0},
    {"a ray without a direction hits nothing",
     {10, 5, 10},
     {0, 0, 0},
     100,
     {},
     false,
     kSetting,
     nullptr,
     nullptr,
     0},
};

TEST_F(RaycastTest, RaysReportTheNearestColliderTheirObjectPointAndNormal) {
    for (const RayCase& c : kRays) {
        SCOPED_TRACE(c.what);
        engine.settings().raysHitTriggers = c.raysHitTriggers;
        auto hit = world().raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        if (!c.object) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name(), c.object);
        EXPECT_EQ(hit->collider->object().name(), c.collider);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        Vec3 dir = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit->point - (c.origin + dir * c.distance)), 0, 1e-3f);
        EXPECT_NEAR(glm::dot(hit->normal, -dir), 1, 1e-3f); // straight on: the normal faces the ray
    }
}

TEST_F(RaycastTest, TriggerZonesOnTheProjectsTriggerLayersStopRaysThatPassOtherZones) {
    eng::Settings parsed;
    ASSERT_EQ(
        parsed.loadJson(eng::Json::parse(
            R"({"layers": {"12": "Zones"}, "physics": {"raysHitTriggers": false, "rayTriggerLayers": ["Zones"]}})")),
        "");
    EXPECT_EQ(parsed.rayTriggerLayers, 1u << 12);
    EXPECT_NE(parsed.loadJson(eng::Json::parse(R"({"physics": {"rayTriggerLayers": ["Nowhere"]}})"))
                  .find("\"physics.rayTriggerLayers\": expected known layer names"),
              std::string::npos);

    eng::Settings& s = engine.settings();
    s.raysHitTriggers = false;
    s.rayTriggerLayers = parsed.rayTriggerLayers;
    auto hit = world().raycast(Vec3(0, 5, -5), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Zone");
    hit = world().raycast(Vec3(0, 5, -5), Vec3(0, -1, 0), 100, {}, eng::TriggerRays::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Floor");
    scene->find("Zone")->setLayer(8); // the same zone on another layer is passed
    steps();
    hit = world().raycast(Vec3(0, 5, -5), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Floor");
}

TEST_F(RaycastTest, RaysSeeTransformsAndSwitchesMadeSinceTheLastStep) {
    steps();
    eng::SceneObject* sheep = scene->find("Sheep");
    sheep->setPosition(Vec3(10, 1, 10));
    auto hit = eng::Physics::raycast(*scene, Vec3(10, 5, 10), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, sheep);

    sheep->getComponent<eng::Collider>()->setEnabled(false);
    hit = eng::Physics::raycast(*scene, Vec3(10, 5, 10), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Floor");

    sheep->getComponent<eng::Collider>()->setEnabled(true);
    steps();
    sheep->setLayer(2); // the layer rays ignore, from the next step on
    hit = eng::Physics::raycast(*scene, Vec3(10, 5, 10), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, sheep);
    steps();
    hit = eng::Physics::raycast(*scene, Vec3(10, 5, 10), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Floor");

    scene->find("Sign/Button")->setActive(false);
    hit = eng::Physics::raycast(*scene, Vec3(-3, 5, 0), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Sign"); // the sign's own low box is next
}

// Rays cast between moves of game code, as many behaviours do in one frame: each ray sees every move
// before it, whether the moved object has the body, the collider or only an ancestor of it.
TEST_F(RaycastTest, EachRayBetweenMovesSeesTheMovesBeforeIt) {
    steps();
    auto objectBelow = [&](Vec3 at) -> std::string {
        auto hit = eng::Physics::raycast(*scene, at + Vec3(0, 5, 0), Vec3(0, -1, 0), 100);
        return hit ? hit->object->name() : "nothing";
    };
    eng::SceneObject* sheep = scene->find("Sheep");
    eng::SceneObject* sign = scene->find("Sign");
    eng::SceneObject* cart = scene->find("Cart");
    for (int i = 1; i <= 3; ++i) {
        const Vec3 lane(float(-18 + 4 * i), 0, 4);
        sheep->setPosition(lane + Vec3(0, 1, 0));
        // A floor ray first: it cannot see the sheep, which moves in Bullet but keeps its old box.
        EXPECT_TRUE(eng::Physics::raycast(*scene, lane + Vec3(0, 5, 0), Vec3(0, -1, 0), 100, kFloorOnly));
        EXPECT_EQ(objectBelow(lane), "Sheep") << "move " << i;
        sign->setPosition(lane + Vec3(0, 1, 6)); // its button has no body: the ray names the button
        EXPECT_EQ(objectBelow(lane + Vec3(0, 0, 6)), "Button") << "move " << i;
        cart->setPosition(lane + Vec3(0, 1, 12)); // its collider sits on the wheel
        EXPECT_EQ(objectBelow(lane + Vec3(0, 0, 12)), "Cart") << "move " << i;
        EXPECT_EQ(objectBelow(lane - Vec3(4, 0, 0)), "Floor") << "where the sheep stood before " << i;
    }
    // A collider carried off under another body counts as that body's from the next ray.
    eng::SceneObject* button = scene->find("Sign/Button");
    button->setParent(cart, false);
    EXPECT_EQ(objectBelow(cart->position() - Vec3(0, 1, 0)), "Cart");
    // Moved, its box left for the step, then put to sleep before it: the step still gives it its box.
    sheep->setPosition(Vec3(-15, 1, 15));
    EXPECT_TRUE(eng::Physics::raycast(*scene, Vec3(0, 5, 0), Vec3(0, -1, 0), 100, kFloorOnly));
    sheep->getComponent<eng::PhysicsBody>()->sleep();
    steps();
    EXPECT_EQ(objectBelow(Vec3(-15, 0, 15)), "Sheep");
    // A moved object destroyed before any ray leaves nothing behind.
    sheep->setPosition(Vec3(-15, 1, -15));
    sheep->destroy();
    engine.frame(0.02f);
    EXPECT_EQ(objectBelow(Vec3(-15, 0, -15)), "Floor");
}

// Rays that look for one layer skip Bullet's tree that holds none of it: a body on that layer is found
// while it moves, once it rests, and where game code puts it, whichever tree it is in then.
TEST_F(RaycastTest, AFloorOnlyRayFindsAFloorLayerBodyMovingRestingAndMoved) {
    scene->find("Cart")->setActive(false); // a body by parts counts as every layer in its tree
    eng::SceneObject* crate = make("Crate", Vec3(-12, 3, -12));
    crate->setLayer(10);
    box(crate, Vec3(1));
    auto* b = body(crate, 5, true);
    auto below = [&](Vec3 at) {
        auto hit = eng::Physics::raycast(*scene, at + Vec3(0, 6, 0), Vec3(0, -1, 0), 100, kFloorOnly);
        return hit ? hit->object->name() + "@" + std::to_string(int(std::lround(hit->point.y * 10)))
                   : "nothing";
    };
    steps(5); // falling
    ASSERT_FALSE(b->isSleeping());
    EXPECT_EQ(below(crate->position()).substr(0, 6), "Crate@");
    steps(400);
    ASSERT_TRUE(b->isSleeping());
    EXPECT_EQ(below(Vec3(-12, 0, -12)), "Crate@10"); // resting on the floor, its top at 1
    crate->setPosition(Vec3(-12, 0.5f, 12));
    EXPECT_EQ(below(Vec3(-12, 0, 12)), "Crate@10");
    EXPECT_EQ(below(Vec3(-12, 0, -12)), "Floor@0");
}

// A floor ray leaves a moved body it cannot see for later: the body counts as woken at once, a ray that
// looks for its layer finds it where game code put it, and the step moves it from there.
TEST_F(RaycastTest, AMovedBodyUnseenByAFloorRayIsWokenAndFoundWhereGameCodePutIt) {
    eng::SceneObject* sheep = scene->find("Sheep");
    auto* b = sheep->getComponent<eng::PhysicsBody>();
    b->sleep();
    ASSERT_TRUE(b->isSleeping());
    sheep->setPosition(Vec3(-12, 1, 12));
    EXPECT_FALSE(b->isSleeping());
    EXPECT_EQ(
        eng::Physics::raycast(*scene, Vec3(-12, 6, 12), Vec3(0, -1, 0), 100, kFloorOnly)->object->name(),
        "Floor");
    EXPECT_FALSE(b->isSleeping());
    auto hit = eng::Physics::raycast(*scene, Vec3(-12, 6, 12), Vec3(0, -1, 0), 100, 1u << 8);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, sheep);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f);
    steps(1);
    EXPECT_FALSE(b->isSleeping());
    EXPECT_NEAR(sheep->position().x, -12, 1e-3f);
}

// A plane is a slab under its face: rays from above stop on the face itself (a raised platform before the
// floor beneath it, a tilted one with its slope), rays from below at the slab's underside.
TEST_F(RaycastTest, APlaneStopsRaysOnItsFaceFromAboveAndUnderItsSlabFromBelow) {
    eng::SceneObject* deck = make("Deck", Vec3(-12, 1.5f, -12));
    deck->setLayer(10);
    auto* m = deck->addComponent<eng::MeshCollider>();
    m->setShape(eng::MeshCollider::Shape::Plane);
    m->setSize(Vec3(4, 0, 4));
    eng::SceneObject* ramp = make("Ramp", Vec3(12, 1, -12));
    ramp->setLayer(10);
    ramp->setEulerAngles({0, 0, 30});
    auto* r = ramp->addComponent<eng::MeshCollider>();
    r->setShape(eng::MeshCollider::Shape::Plane);
    r->setSize(Vec3(4, 0, 4));
    steps(1);
    auto down = [&](Vec3 at) { return eng::Physics::raycast(*scene, at, Vec3(0, -1, 0), 10, kFloorOnly); };

    auto onDeck = down(Vec3(-12.5f, 5, -11));
    ASSERT_TRUE(onDeck);
    EXPECT_EQ(onDeck->object, deck);
    EXPECT_NEAR(onDeck->point.y, 1.5f, 1e-5f);
    EXPECT_NEAR(onDeck->normal.y, 1, 1e-5f);
    auto beside = down(Vec3(-12, 5, -15)); // past the deck's edge: the floor
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->object->name(), "Floor");
    EXPECT_NEAR(beside->point.y, 0, 1e-5f);

    auto onRamp = down(Vec3(12, 5, -12));
    ASSERT_TRUE(onRamp);
    EXPECT_EQ(onRamp->object, ramp);
    EXPECT_NEAR(onRamp->point.y, 1, 1e-4f);
    EXPECT_NEAR(glm::dot(onRamp->normal, ramp->up()), 1, 1e-4f);

    auto fromBelow = eng::Physics::raycast(*scene, Vec3(-12, 0.5f, -12), Vec3(0, 1, 0), 10, kFloorOnly);
    ASSERT_TRUE(fromBelow);
    EXPECT_EQ(fromBelow->object, deck);
    EXPECT_NEAR(fromBelow->point.y, 1.5f - eng::MeshCollider::kPlaneThickness, 1e-5f);
    EXPECT_NEAR(fromBelow->normal.y, -1, 1e-5f);
}

TEST_F(RaycastTest, AMeshOnAKinematicBodyMovesWithIt) {
    eng::SceneObject* lift = make("Lift", Vec3(-10, 2, -10));
    body(lift)->setKinematic(true);
    auto* deck = make("Deck", Vec3(0), lift)->addComponent<eng::MeshCollider>();
    deck->setShape(eng::MeshCollider::Shape::Plane);
    deck->setSize(Vec3(2, 0, 2));
    steps();
    lift->translate(Vec3(0, 1, 0));
    auto hit = eng::Physics::raycast(*scene, Vec3(-10, 5, -10), Vec3(0, -1, 0), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, lift);
    EXPECT_NEAR(hit->point.y, 3, 1e-4f);
}

TEST_F(RaycastTest, LayerMasksAreBuiltFromLayerNames) {
    EXPECT_EQ(eng::Physics::layerMask(*scene, "Floor"), kFloorOnly);
    EXPECT_EQ(eng::Physics::layerMask(*scene, {"Floor", "Sheep", "NoSuchLayer"}), kFloorOnly | (1u << 8));
}

} // namespace
} // namespace physics_test
