// Vehicles and their seat groups: which group a boarding sheep takes, which seat, the zones of a full
// group, the throw of a sheep tapped off, and a ride on a moving body.

#include "game/actors/Vehicule.h"
#include "game/HerdingFixture.h"
#include "game/input/TouchEventManager.h"

using namespace herdtest;
using eng::SceneObject;

namespace {

class Vehicles : public HerdingTest {
protected:
    Vehicles() {
        meadow();
        newCart();
    }
    // A cart with a kinematic body and both clips, not yet started.
    void newCart() {
        cart = scene->createObject("Cart");
        cart->setActive(false); // configured before it starts, as a level file does
        cart->setPosition(Vec3(0, 0, 5));
        body = cart->addComponent<eng::PhysicsBody>();
        body->setKinematic(true);
        vehicle = cart->addComponent<Vehicule>();
        vehicle->soundSheepShouldPlayOnEnter = clip("board");
        vehicle->soundSheepShouldPlayInPosition = clip("sit");
    }
    // A seat group: one zone per centre (boxes 2 x 1 x 2, local to the cart), `seats` seats in a row
    // on the deck, and its throw.
    void group(std::initializer_list<Vec3> zones, int seats, Vec3 force = Vec3(0, 2, 4)) {
        Vehicule::HotSpots h;
        const size_t g = vehicle->hotspots.size();
        for (const Vec3& at : zones) {
            SceneObject* z =
                scene->createObject("Zone" + std::to_string(g) + std::to_string(h.trigger.size()), cart);
            z->setLayer(engine.settings().layer("Zones"));
            z->setLocalPosition(at);
            auto* box = z->addComponent<eng::BoxCollider>();
            box->setSize(Vec3(2, 1, 2));
            box->setTrigger(true);
            h.trigger.emplace_back(box);
        }
        for (int i = 0; i < seats; ++i) {
            SceneObject* s = scene->createObject("Seat" + std::to_string(g) + std::to_string(i), cart);
            s->setLocalPosition(Vec3(float(i) - 1, 0.5f, 0));
            h.hotspotSheepPosition.emplace_back(s);
        }
        h.outputForce = force;
        vehicle->hotspots.push_back(h);
    }
    void start() {
        cart->setActive(true);
        step();
    }
    // The sheep's own shape, as it enters a zone.
    eng::Collider& shape(Sheep* s) { return *s->object().getComponent<eng::Collider>(); }
    // Seats a sheep at once and lets its hop end.
    Sheep* seated(const std::string& name) {
        Sheep* s = sheep(name, Vec3(-8, 0, -8));
        step();
        vehicle->onTriggerEnter(shape(s));
        return s;
    }
    int seatOf(Sheep* s, size_t g = 0) {
        auto& st = vehicle->hotspots[g]._storages;
        for (size_t i = 0; i < st.size(); ++i)
            if (st[i] == s) return int(i);
        return -1;
    }
    bool zonesOn(size_t g = 0) {
        for (auto& z : vehicle->hotspots[g].trigger)
            if (!z->enabled()) return false;
        return true;
    }

    SceneObject* cart = nullptr;
    eng::PhysicsBody* body = nullptr;
    Vehicule* vehicle = nullptr;
};

TEST_F(Vehicles, ASheepTakesTheNearestGroupWithRoomStrictlyNearerWinsAndTiesKeepTheEarlier) {
    // The sheep stands at the cart's origin; zones are placed at distances from it.
    const struct {
        const char* what;
        Vec3 zone0, zone1;
        bool fill0;
        size_t chosen;
    } cases[] = {
        {"the second group is strictly nearer", {0, 0, 4}, {0, 0, 3}, false, 1},
        {"a tie keeps the earlier", {0, 0, 3}, {0, 0, -3}, false, 0},
        {"a zone round the sheep is at distance 0", {0, 0, 0.5f}, {0, 0, 1.5f}, false, 0},
        {"the enclosing zone wins even when later", {0, 0, 1.5f}, {0.5f, 0, 0}, false, 1},
        {"a full group is passed over however near", {0, 0, 0}, {0, 0, 6}, true, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        group({c.zone0}, 1);
        group({c.zone1}, 2);
        start();
        if (c.fill0) vehicle->onTriggerEnter(shape(seated("Filler")));
        Sheep* s = sheep("Boarder", cart->position());
        step();
        vehicle->onTriggerEnter(shape(s));
        EXPECT_EQ(s->object().parent(), vehicle->hotspots[c.chosen].hotspotSheepPosition[0].get());
        EXPECT_EQ(vehicle->hotspots[c.chosen].nbSheep, 1);
        EXPECT_EQ(s->st(), Statut::Vehicule);
        EXPECT_EQ(s->currentVehicule.get(), vehicle);
        cart->destroy(); // with its riders
        step();
        newCart();
    }
}

TEST_F(Vehicles, SeatsFillInOrderAFreedMiddleSeatIsReusedAndAFullGroupSwitchesItsZonesOff) {
    group({{0, 0, 0}, {0, 0, 3}}, 3);
    start();
    Sheep* a = seated("A");
    Sheep* b = seated("B");
    EXPECT_TRUE(zonesOn());
    Sheep* c = seated("C");
    EXPECT_EQ(std::vector<int>({seatOf(a), seatOf(b), seatOf(c)}), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(vehicle->hotspots[0].nbSheep, 3);
    EXPECT_FALSE(zonesOn()); // full

    EXPECT_TRUE(vehicle->Escape(*b));
    EXPECT_TRUE(zonesOn()); // a seat is free again
    EXPECT_EQ(vehicle->hotspots[0].nbSheep, 2);
    EXPECT_FALSE(vehicle->hotspots[0].itsMySheep(*b));
    Sheep* d = seated("D");
    EXPECT_EQ(seatOf(d), 1);
    EXPECT_EQ(d->object().parent(), vehicle->hotspots[0].hotspotSheepPosition[1].get());
    EXPECT_FALSE(zonesOn());

    // A fourth boarder finds no seat: nothing changes but the sound.
    Sheep* e = sheep("E", Vec3(-8, 0, 8));
    step();
    const size_t sounds = oneShots().size();
    vehicle->onTriggerEnter(shape(e));
    EXPECT_EQ(vehicle->hotspots[0].nbSheep, 3);
    EXPECT_NE(e->st(), Statut::Vehicule);
    EXPECT_EQ(oneShots().size(), sounds + 1);

    // Releasing from a group that was not full leaves its zones as they are.
    EXPECT_TRUE(vehicle->Escape(*d));
    EXPECT_TRUE(zonesOn());
    vehicle->hotspots[0].trigger[1]->setEnabled(false);
    EXPECT_TRUE(vehicle->Escape(*a));
    EXPECT_FALSE(vehicle->hotspots[0].trigger[1]->enabled());
    EXPECT_FALSE(vehicle->Escape(*a)); // not riding any more
}

TEST_F(Vehicles, ASeatedSheepNeverBoardsAgainAndADestroyedOneFreesItsSeat) {
    group({{0, 0, 0}}, 3);
    group({{0, 0, 3}}, 2);
    start();
    Sheep* a = seated("A");
    vehicle->onTriggerEnter(shape(a)); // its shape is a trigger zone now
    shape(a).setTrigger(false);
    vehicle->onTriggerEnter(shape(a)); // solid again, but already seated here
    EXPECT_EQ(vehicle->hotspots[0].nbSheep + vehicle->hotspots[1].nbSheep, 1);
    EXPECT_EQ(oneShots(), std::vector<std::string>{"board"});

    // A sheep gone from the scene leaves a free seat (nbSheep still counts it: sheep are destroyed only
    // off seats, by wolves).
    Sheep* b = seated("B");
    ASSERT_EQ(seatOf(b), 1);
    b->object().destroy();
    step();
    Sheep* c = seated("C");
    EXPECT_EQ(seatOf(c), 1);
}

TEST_F(Vehicles, ASheepTappedOffFacesAgainstTheThrowFliesAlongItAndFallsAgain) {
    const Vec3 force(3, 4, -2);
    group({{0, 0, 0}}, 2, force);
    start();
    Sheep* s = seated("Rider");
    auto* sb = s->object().getComponent<eng::PhysicsBody>();
    EXPECT_FALSE(sb->useGravity());
    EXPECT_TRUE(shape(s).isTrigger());
    runFor(1.1, kStep);
    ASSERT_TRUE(s->inVehicule);

    s->OnTouch();
    EXPECT_EQ(s->object().parent(), nullptr);
    EXPECT_TRUE(sb->useGravity());
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_NEAR(glm::dot(s->object().forward(), -glm::normalize(force)), 1, 1e-4f);
    const Vec3 v = sb->velocity();
    const Vec3 expected = force * Vehicule::kThrow / sb->mass();
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
    stepWhile(1, [&] { return sb->velocity().y > 0; });
    EXPECT_LE(sb->velocity().y, 0); // gravity brings it down again
    EXPECT_EQ(vehicle->hotspots[0].nbSheep, 0);
}

TEST_F(Vehicles, ASheepWalkingIntoAZoneOnAMovingBodyRidesOnItsSeatUntilTappedOff) {
    group({{0, 0, -1.5f}}, 2);
    start();
    Sheep* s = sheep("Walker", Vec3(0, 0, 3.4f)); // 2 units short of the zone's near face
    s->setSt(Statut::RunAway);                    // runs straight along +z
    s->lastTimeEscape = engine.time().gameTime;
    stepWhile(2, [&] { return s->st() != Statut::Vehicule; });
    ASSERT_EQ(s->st(), Statut::Vehicule);
    EXPECT_EQ(s->object().parent(), vehicle->hotspots[0].hotspotSheepPosition[0].get());
    EXPECT_EQ(oneShots(), std::vector<std::string>{"board"});

    runFor(1.2, kStep);
    EXPECT_TRUE(logged("TADA"));
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"board", "sit"}));
    for (int i = 0; i < 30; ++i) {
        cart->translate(Vec3(0.1f, 0, 0));
        step();
    }
    const Vec3 seat = vehicle->hotspots[0].hotspotSheepPosition[0]->position();
    EXPECT_LT(glm::distance(s->object().position(), seat), 1e-4f);
    EXPECT_NEAR(seat.x, -1 + 3, 1e-4f);

    vehicle->setEnabled(false); // a disabled vehicle keeps its riders
    s->OnTouch();
    EXPECT_EQ(s->st(), Statut::Vehicule);
    vehicle->setEnabled(true);
    s->OnTouch();
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_EQ(s->currentVehicule.get(), nullptr);
}

TEST_F(Vehicles, WithoutABoardingClipTheErrorIsLoggedAndTheSheepBoardsAllTheSame) {
    vehicle->soundSheepShouldPlayOnEnter.reset();
    group({{0, 0, 0}}, 1);
    start();
    Sheep* s = seated("Quiet");
    EXPECT_TRUE(loggedError("There is no clip on soundSheepShouldPlayOnEnter !"));
    EXPECT_EQ(s->st(), Statut::Vehicule);
    // A message cannot hand over a sheep: one error, and the sheep stays seated.
    cart->sendMessage("Escape", eng::Ref<SceneObject>(&s->object()));
    EXPECT_EQ(errors().size(), 2u) << testing::PrintToString(errors());
    EXPECT_EQ(vehicle->hotspots[0].nbSheep, 1);
}

TEST_F(Vehicles, ATapOnASeatedSheepReachesItThoughItsShapeIsATriggerZone) {
    eng::Camera* cam = camera();
    scene->createObject("Touch")->addComponent<TouchEventManager>();
    group({{0, 0, 0}}, 1);
    start();
    Sheep* s = seated("Rider");
    runFor(1.1, kStep);
    ASSERT_TRUE(s->inVehicule);
    const Vec3 p = cam->worldToScreenPoint(s->object().position() + Vec3(0, 0.5f, 0));
    engine.input().queuePointer(eng::PointerEvent::Press, {p.x, p.y});
    step();
    EXPECT_TRUE(logged("Hit Rider"));
    EXPECT_EQ(s->st(), Statut::Waiting);
    EXPECT_EQ(vehicle->hotspots[0].nbSheep, 0);
}

} // namespace
