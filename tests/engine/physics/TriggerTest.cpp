/*
 * Moves colliders in and out of trigger zones and compares the enter, stay and exit messages with
 * exact ordered lists. A test places objects with the fixture's helpers, registers those whose
 * messages it wants with record(), changes the scene directly, then calls steps(). That call
 * advances the simulation and returns the lines of those steps, so a bare steps() also discards
 * the lines it caused. The order of creation matters: it decides which side of a pair is told
 * first, so moving a make() or ball() call can change the expected lists.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// A trigger zone at the origin and a ball with a body (no gravity) beside it, moved by game code.
class TriggerTest : public PhysicsTest {
protected:
    TriggerTest() { build(); }

    // Points scene, zone and ballObject at fresh objects, so a table test can call it again for
    // each row. The zone is created before the ball, which is why the zone's line comes first in
    // the simple cases.
    void build() {
        scene = &engine.newScene("triggers");
        zone = make("Zone", Vec3(0));
        box(zone, Vec3(2), true);
        record(zone, "Zone");
        ballObject = ball("Ball", Vec3(-3, 0, 0));
        body(ballObject, 1, false);
        record(ballObject, "Ball");
    }

    eng::SceneObject* zone = nullptr;
    eng::SceneObject* ballObject = nullptr;
};

TEST_F(TriggerTest, ABodyPassingThroughAZoneEntersStaysEveryStepAndExitsWithBothSidesTold) {
    EXPECT_EQ(steps(), Lines{});
    // The zone's box is 2 wide and ends at x = 1. The ball still touches it from 1.4 but not from
    // 1.6, so its radius must lie between 0.4 and 0.6.
    ballObject->setPosition(Vec3(0.5f, 0, 0));
    EXPECT_EQ(steps(), (Lines{"Zone enter Ball", "Ball enter Zone"}));
    EXPECT_EQ(steps(2), (Lines{"Zone stay Ball", "Ball stay Zone", "Zone stay Ball", "Ball stay Zone"}));
    ballObject->setPosition(Vec3(1.4f, 0, 0)); // still overlapping by a little
    EXPECT_EQ(steps(), (Lines{"Zone stay Ball", "Ball stay Zone"}));
    ballObject->setPosition(Vec3(1.6f, 0, 0)); // bounds still overlap, shapes do not
    EXPECT_EQ(steps(), (Lines{"Zone exit Ball", "Ball exit Zone"}));
    // The exit is sent once; the next step is silent.
    EXPECT_EQ(steps(), Lines{});
}

// Taking one side out of the world drops the pair silently, unlike moving it away. Coming back
// counts as a new entry into the world, so a zone switched off and on now stands behind the ball
// and the ball's line comes first.
TEST_F(TriggerTest, AnOverlapEndedByLeavingTheWorldSendsNoExitAndComingBackEntersAgain) {
    using Switch = void (*)(eng::SceneObject * ball, eng::SceneObject * zone, bool on);
    struct Case {
        const char* what;
        Switch set;
        Lines back; // moments when it comes back: the side that entered the world first goes first
    };
    const Lines ballBack = {"Zone enter Ball", "Ball enter Zone"},
                zoneBack = {"Ball enter Zone", "Zone enter Ball"};
    const Case cases[] = {
        {"the ball's collider switched off",
         [](eng::SceneObject* b, eng::SceneObject*, bool on) {
             b->getComponent<eng::Collider>()->setEnabled(on);
         },
         ballBack},
        {"the ball's object deactivated",
         [](eng::SceneObject* b, eng::SceneObject*, bool on) { b->setActive(on); }, ballBack},
        {"the ball's body switched off",
         [](eng::SceneObject* b, eng::SceneObject*, bool on) {
             b->getComponent<eng::PhysicsBody>()->setEnabled(on);
         },
         ballBack},
        {"the zone's collider switched off",
         [](eng::SceneObject*, eng::SceneObject* z, bool on) {
             z->getComponent<eng::Collider>()->setEnabled(on);
         },
         zoneBack},
        {"the zone's object deactivated",
         [](eng::SceneObject*, eng::SceneObject* z, bool on) { z->setActive(on); }, zoneBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene restores the zone-before-ball order, which a previous row may have
        // reversed.
        build();
        ballObject->setPosition(Vec3(0));
        // Lets the overlap get past its enter and drops those lines, so the next check sees just
        // what the switch causes.
        steps(3);
        c.set(ballObject, zone, false);
        // Three steps, so that an exit arriving late would be caught too.
        EXPECT_EQ(steps(3), Lines{});
        c.set(ballObject, zone, true);
        EXPECT_EQ(steps(), c.back);
    }
}

TEST_F(TriggerTest, AnObjectDestroyedInsideAZoneSendsNoExit) {
    ballObject->setPosition(Vec3(0));
    steps();
    ballObject->destroy(); // at the end of the frame: this frame's step still sees it
    EXPECT_EQ(steps(), (Lines{"Zone stay Ball", "Ball stay Zone"}));
    EXPECT_EQ(steps(3), Lines{});
}

// Covers two silent overlaps: a static ball inside a static zone, and a trigger on a child
// surrounding a solid box of the same body. The cart stands at x = 10 to stay clear of the zone at
// the origin.
TEST_F(TriggerTest, APairNeedsABodyOnOneSideAndABodyNeverMeetsItself) {
    ballObject->destroy();
    ball("Post", Vec3(0)); // static, inside the static zone
    record(scene->find("Post"), "Post");
    eng::SceneObject* cart = make("Cart", Vec3(10, 0, 0));
    body(cart, 1, false);
    box(cart, Vec3(1));
    box(make("Seat", Vec3(0), cart), Vec3(2), true); // the cart's own trigger around its own box
    record(cart, "Cart");
    EXPECT_EQ(steps(3), Lines{});
}

// The trigger's side reports twice, first on the collider's own object and then on the object
// holding the body. The other side hears once, and is given the child's name, not the cart's.
TEST_F(TriggerTest, AZoneOnAChildOfABodyReportsToItsOwnObjectThenToTheBodys) {
    eng::SceneObject* cart = make("Cart", Vec3(10, 0, 0));
    body(cart, 1, false)->setKinematic(true);
    eng::SceneObject* seat = make("Seat", Vec3(0, 1, 0), cart);
    box(seat, Vec3(1), true);
    record(cart, "Cart");
    record(seat, "Seat");
    // The seat's local (0, 1, 0) under a cart at (10, 0, 0) gives (10, 1, 0), so the post sits at
    // its centre.
    record(ball("Post", Vec3(10, 1, 0)), "Post");
    EXPECT_EQ(steps(), (Lines{"Seat enter Post", "Cart enter Post", "Post enter Seat"}));
    EXPECT_EQ(steps(), (Lines{"Seat stay Post", "Cart stay Post", "Post stay Seat"}));
    cart->translate(Vec3(0, 5, 0)); // the seat moves with its cart
    EXPECT_EQ(steps(), (Lines{"Seat exit Post", "Cart exit Post", "Post exit Seat"}));
}

// Here the collider's object and the body's object are the same, so reporting to both without a
// check would give the cart two lines.
TEST_F(TriggerTest, AZoneOnTheBodysOwnObjectIsToldOnce) {
    eng::SceneObject* cart = make("Cart", Vec3(10, 0, 0));
    body(cart, 1, false)->setKinematic(true);
    box(cart, Vec3(1), true);
    record(cart, "Cart");
    record(ball("Post", Vec3(10, 0, 0)), "Post");
    EXPECT_EQ(steps(), (Lines{"Cart enter Post", "Post enter Cart"}));
}

TEST_F(TriggerTest, ABallFallingThroughAZoneOnAChildOfACarrierIsSeenByBoth) {
    eng::SceneObject* carrier = make("Carrier", Vec3(0, 0, 20));
    body(carrier, 1, false)->setKinematic(true);
    eng::SceneObject* zoneChild = make("Zone", Vec3(0, 0, 0), carrier);
    zoneChild->addComponent<eng::SphereCollider>()->setRadius(1);
    // Set through the base-class flag after the radius; a solid sphere here would give no trigger
    // messages.
    zoneChild->getComponent<eng::SphereCollider>()->setTrigger(true);
    record(zoneChild, "Zone");
    record(carrier, "Carrier");
    eng::SceneObject* falling = ball("Falling", Vec3(0, 3, 20));
    body(falling, 1, true);
    // Stay lines are filtered out because their number depends on how fast the ball falls. The
    // falling ball is not recorded, so its own side adds no lines.
    Lines all;
    for (int i = 0; i < 100; ++i)
        for (const std::string& line : steps())
            if (line.find(" stay ") == std::string::npos) all.push_back(line);
    EXPECT_EQ(all, (Lines{"Zone enter Falling", "Carrier enter Falling", "Zone exit Falling",
                          "Carrier exit Falling"}));
}

// The world order is Zone, Ball, B2, Other. Exits lead the list, while enters and stays share one
// sequence: the new Zone and Ball pair precedes the older B2 and Other pair because Zone entered
// the world first.
TEST_F(TriggerTest, MomentsComeExitsFirstThenInTheOrderTheCollidersEnteredTheWorld) {
    eng::SceneObject* b2 = ball("B2", Vec3(-3, 5, 0));
    body(b2, 1, false);
    record(b2, "B2");
    eng::SceneObject* other = make("Other", Vec3(0, 10, 0)); // entered the world after both balls
    box(other, Vec3(4), true);
    record(other, "Other");
    // Moved in the reverse order of their creation.
    b2->setPosition(Vec3(1, 10, 0));
    ballObject->setPosition(Vec3(-1, 10, 0));
    EXPECT_EQ(steps(), (Lines{"Ball enter Other", "Other enter Ball", "B2 enter Other", "Other enter B2"}));
    // One move ends the overlap with Other and starts the one with Zone, so both fall in the same
    // step.
    ballObject->setPosition(Vec3(0));
    EXPECT_EQ(steps(), (Lines{"Ball exit Other", "Other exit Ball", "Zone enter Ball", "Ball enter Zone",
                              "B2 stay Other", "Other stay B2"}));
}

TEST_F(TriggerTest, AZoneMovedOntoASleepingBodyFindsIt) {
    ballObject->getComponent<eng::PhysicsBody>()->sleep();
    steps();
    zone->setPosition(Vec3(-3, 0, 0)); // Bullet would not look at two resting objects by itself
    EXPECT_EQ(steps(), (Lines{"Zone enter Ball", "Ball enter Zone"}));
    EXPECT_EQ(steps(), (Lines{"Zone stay Ball", "Ball stay Zone"}));
    // Being overlapped by a trigger does not wake the body, and the exit below still arrives while
    // nothing but the zone moves.
    EXPECT_TRUE(ballObject->getComponent<eng::PhysicsBody>()->isSleeping());
    zone->setPosition(Vec3(0));
    EXPECT_EQ(steps(), (Lines{"Zone exit Ball", "Ball exit Zone"}));
}

// Changing the trigger flag during an overlap must not restart the pair, or an exit and a new
// enter would appear. The first switch also shows that two triggers report to each other.
TEST_F(TriggerTest, ASolidSwitchedToTriggerAndBackKeepsItsOverlap) {
    ballObject->setPosition(Vec3(0));
    steps();
    auto* c = ballObject->getComponent<eng::Collider>();
    c->setTrigger(true);
    EXPECT_EQ(steps(), (Lines{"Zone stay Ball", "Ball stay Zone"}));
    c->setTrigger(false);
    EXPECT_EQ(steps(), (Lines{"Zone stay Ball", "Ball stay Zone"}));
}

// Switches off the collider it is told about, from inside the moment.
class SwitchOff : public eng::Behaviour {
public:
    void onTriggerEnter(eng::Collider& other) override { other.setEnabled(false); }
};

// The zone is told first and its SwitchOff disables the ball's collider there, so the ball's own
// enter line is dropped. No exit follows either, as with other colliders switched off during an
// overlap.
TEST_F(TriggerTest, AColliderSwitchedOffByAMomentGetsNoMoreMomentsOfThatStep) {
    zone->addComponent<SwitchOff>();
    ballObject->setPosition(Vec3(0));
    EXPECT_EQ(steps(), (Lines{"Zone enter Ball"}));
    EXPECT_EQ(steps(), Lines{});
}

} // namespace
} // namespace physics_test
