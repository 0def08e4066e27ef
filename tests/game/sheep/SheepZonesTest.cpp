// Zones that frighten sheep, send them to a pen, take them out of the chain, carry them, or put far
// sheep to sleep.

#include "engine/audio/SoundSource.h"
#include "game/HerdingFixture.h"
#include "game/sheep/BalloonHit.h"
#include "game/sheep/SheepEscape.h"
#include "game/sheep/SheepGoToTarget.h"
#include "game/sheep/SheepSleepMode.h"
#include "game/sheep/SheepStopFollow.h"
#include "game/sheep/Speedwalk.h"

using namespace herdtest;

namespace {

// Drives the sheep zones of a meadow scene and checks what they leave on the sheep. The zones
// built by `zone` are bare objects with no collider, so physics never fires them: the tests pass a
// sheep's collider to the trigger handlers by hand and then step the engine. A step is 0.02 s of
// game time. Sleep zones need no contact at all, as they compare distances while the engine steps.
class Zones : public HerdingTest {
protected:
    Zones() { meadow(); }
    eng::Collider& colliderOf(Sheep* s) { return *s->object().getComponent<eng::SphereCollider>(); }
    eng::SceneObject* zone(const char* name, const Vec3& at) {
        eng::SceneObject* z = scene->createObject(name);
        z->setPosition(at);
        return z;
    }
};

} // namespace

TEST_F(Zones, ASendToZoneSendsSheepToTheSquareAroundItsTargetButNotThoseAlreadyGoing) {
    eng::SceneObject* target = zone("PenCentre", {6, 0, 6});
    auto* send = zone("Gate", {0, 0, 3})->addComponent<SheepGoToTarget>();
    send->targetPosition = target;
    // With no spread the square shrinks to its centre, so the destination is predictable to within
    // 0.3.
    send->raduis = 0;
    Sheep* a = sheep("A", {0, 0, 0});
    step();
    send->onTriggerEnter(colliderOf(a));
    EXPECT_EQ(a->st(), Statut::GoToEnclos);
    EXPECT_NEAR(a->agent->destination().x, 6, 0.3f);
    EXPECT_NEAR(a->agent->destination().z, 6, 0.3f);
    // The target jumps to the opposite corner, so a second order would flip the destination's
    // sign.
    target->setPosition({-6, 0, -6});
    send->onTriggerEnter(colliderOf(a));
    EXPECT_NEAR(a->agent->destination().x, 6, 0.3f) << "not redirected once going";
}

TEST_F(Zones, FrighteningAndStopFollowZonesActOnSheepOnly) {
    auto* fright = zone("Wolfish", {0, 0, 2})->addComponent<SheepEscape>();
    auto* stop = zone("Stop", {0, 0, 0})->addComponent<SheepStopFollow>();
    Sheep* a = sheep("A", {0, 0, 0});
    Whistle* w = whistle({0, 0, 0}, 3);
    step();
    a->AttachTo(w->hotSpots[0].get(), w, false);
    step();
    stop->onTriggerEnter(colliderOf(a));
    // Leaving the chain settles only in the next update, so the state is read after a step.
    step();
    EXPECT_EQ(a->st(), Statut::Waiting) << "left the chain, waiting one update later";
    fright->onTriggerEnter(colliderOf(a));
    EXPECT_EQ(a->st(), Statut::RunAway);
    // The zone lies at z = 2, so fleeing means facing -z. The forward vector has length 1, and
    // -0.9 allows about 25 degrees of deviation.
    EXPECT_LT(a->object().forward().z, -0.9f) << "runs away from the zone";
}

TEST_F(Zones, ASpeedWalkCarriesAnySheepButHoldsOnlyFollowersUntilTheyLeave) {
    eng::SceneObject* walk = zone("Walk", {0, 0, 0});
    auto* belt = walk->addComponent<Speedwalk>();
    belt->speed = 2;
    Sheep* follower = sheep("F", {0, 0, 0});
    Sheep* grazer = sheep("G", {3, 0, 0});
    Whistle* w = whistle({0, 0, -3}, 2);
    step();
    follower->AttachTo(w->hotSpots[0].get(), w, false);
    // Keeps the grazer from wandering off by itself, so its displacement below comes from the belt
    // alone.
    grazer->nextMovement = 1e9;
    step();
    belt->onTriggerEnter(colliderOf(follower));
    belt->onTriggerEnter(colliderOf(grazer));
    EXPECT_EQ(follower->st(), Statut::Aspiration);
    EXPECT_EQ(follower->nbAspiration, 1);
    EXPECT_EQ(grazer->nbAspiration, 0);
    const float z0 = grazer->object().position().z;
    // 50 steps of 0.02 s make one second, hence 2 units at speed 2.
    step(50);
    EXPECT_NEAR(grazer->object().position().z - z0, 2.0f, 0.1f) << "one second at 2 units/s along forward";
    belt->onTriggerExit(colliderOf(follower));
    EXPECT_EQ(follower->nbAspiration, 0);
    EXPECT_EQ(follower->st(), Statut::Waiting);
    // The exit has already taken the follower off the belt, so a forced release finds nothing to
    // let go.
    EXPECT_FALSE(belt->ForceReleaseObject(&follower->object())) << "no longer carried";
}

TEST_F(Zones, FarSheepSleepAndWakeWhenTheAimComesNear) {
    Sheep* near = sheep("Near", {1, 0, 0});
    Sheep* far = sheep("Far", {15, 0, 0});
    eng::SceneObject* aim = zone("Aim", {0, 0, 0});
    auto* sleep = zone("Sleep", {0, 0, 0})->addComponent<SheepSleepMode>();
    sleep->Aim = aim;
    sleep->distance = 10;
    step(2);
    EXPECT_TRUE(near->enabled());
    EXPECT_FALSE(far->enabled());
    // The aim is now 11 units from the near sheep and 3 from the far one, so with a distance of 10
    // the two swap states.
    aim->setPosition({12, 0, 0});
    step(2);
    EXPECT_TRUE(far->enabled());
    EXPECT_FALSE(near->enabled());
}

TEST_F(Zones, ASheepExactlyAtTheWakingRadiusIsLeftAsItIs) {
    Sheep* awake = sheep("Awake", {10, 0, 0}, false);
    Sheep* asleep = sheep("Asleep", {0, 0, 10}, false);
    // One sheep starts awake and one asleep, both 10 units from the aim, so the test covers both
    // sides of the limit: equality neither puts to sleep nor wakes.
    asleep->setEnabled(false);
    eng::SceneObject* aim = zone("Aim", {0, 0, 0});
    auto* sleep = zone("Sleep", {0, 0, 0})->addComponent<SheepSleepMode>();
    sleep->Aim = aim;
    sleep->distance = 10;
    step(3);
    EXPECT_TRUE(awake->enabled());
    EXPECT_FALSE(asleep->enabled());
}

TEST_F(Zones, ABalloonMovesOnlyForHitsBelowAForceOfTen) {
    eng::SceneObject* b = zone("Balloon", {0, 2, 0});
    auto* body = b->addComponent<eng::PhysicsBody>();
    body->setMass(1);
    body->setUseGravity(false);
    b->addComponent<eng::SphereCollider>()->setRadius(0.5f);
    auto* source = b->addComponent<eng::SoundSource>();
    auto* balloon = b->addComponent<BalloonHit>();
    balloon->audioSources = source;
    balloon->whenPlayerhit = clip("squeak");
    step();
    // (6, 0, 8) has length 10 and is refused; (6, 0, 7.9) has length about 9.92 and counts. The
    // refused hit comes first, since a squeak still playing from an accepted one would spoil its
    // silence check.
    for (auto [forces, moves] : {std::pair{Vec3(6, 0, 8), false}, {Vec3(6, 0, 7.9f), true}}) {
        body->setVelocity(Vec3(0));
        balloon->Hit(forces);
        EXPECT_EQ(glm::length(body->velocity()) > 1, moves) << forces.z;
        EXPECT_EQ(source->isPlaying(), moves);
    }
    // This hit has length about 5.1, so it is accepted, and its upward part has to be dropped.
    // With gravity off, nothing else could change the vertical speed.
    balloon->Hit({0, 5, 1});
    EXPECT_FLOAT_EQ(body->velocity().y, 0) << "pushed along the ground only";
}

TEST_F(Zones, ASheepPutToSleepOnItsWayIntoAPenWalksOnWhenItWakes) {
    Sheep* s = sheep("S", {0, 0, 0});
    eng::SceneObject* aim = zone("Aim", {0, 0, 0});
    auto* sleep = zone("Sleep", {0, 0, 0})->addComponent<SheepSleepMode>();
    sleep->Aim = aim;
    sleep->distance = 10;
    step();
    s->GoToPosition({0, 8});
    step(10);
    // The sheep has walked for 0.2 s towards z = 8. The aim is now 30 units behind the origin,
    // well past the distance of 10.
    aim->setPosition({0, 0, -30});
    step(5);
    ASSERT_FALSE(s->enabled());
    aim->setPosition({0, 0, 0});
    // Five seconds to finish the walk. The goal at z = 8 is within 10 of the returned aim, so the
    // sheep is not put to sleep again on the way.
    step(250);
    EXPECT_GT(s->object().position().z, 5.0f) << "walked on to its point";
}
