// Two shepherds, one steered at a time: a tap on the idle one hands over, the old one finishes its
// walk before it can be tapped, and a refused hand-over only hides the indicator.

#include "game/leader/SwitchCharacter.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/HerdingFixture.h"
#include "game/camera/CameraManager.h"
#include "game/camera/FollowObject.h"
#include "game/input/TouchEventManager.h"
#include "game/leader/MoveCharacterOnClick.h"

using namespace herdtest;

namespace {

// Sets up two complete shepherds under one camera and passes control between them by tapping their
// bodies. On each of them MoveCharacterOnClick is enabled while it is steered and SwitchCharacter
// while it is idle, and a hand-over swaps the two and changes the camera's target. That target is
// shared state: it tells who is being followed and can make a hand-over be refused. An idle
// shepherd takes a tap only once its waitInteraction is true, which needs its last walk to be
// over.
struct Character {
    eng::SceneObject* o = nullptr;
    MoveCharacterOnClick* move = nullptr;
    SwitchCharacter* sw = nullptr;
    eng::AnimationController* anim = nullptr;
    Whistle* whistle = nullptr;
    eng::SceneObject* indicator = nullptr;

    eng::NavAgent& agent() const { return *o->getComponent<eng::NavAgent>(); }
    // Both halves count: a character with both components on, or both off, is not steered.
    bool steered() const { return move->enabled() && !sw->enabled(); }
};

class TwoShepherds : public HerdingTest {
protected:
    // The camera frames the play with the camera manager, or with the follow camera; either never
    // moves, so screen points stay put.
    explicit TwoShepherds(bool followCamera = false) {
        meadow();
        cam = camera();
        scene->createObject("Touch")->addComponent<TouchEventManager>();
        // A child of the camera, so the two keep the same offset whatever happens.
        eng::SceneObject* aim = scene->createObject("Aim", &cam->object());
        if (followCamera) {
            follow = cam->object().addComponent<FollowObject>();
            follow->aim = aim;
            // All four borders are one object, and the follow distance of 1000 is far larger than
            // this scene, so the camera has no cause to move.
            follow->Border_TL = follow->Border_BL = follow->Border_TR = follow->Border_BR = aim;
            follow->distToFollow = 1000;
            // Equal limits at the present size leave the zoom nothing to change.
            follow->cameraZoomMinDistance = follow->cameraZoomMaxDistance = cam->orthographicSize;
        } else {
            manager = cam->object().addComponent<CameraManager>();
            manager->aim = aim;
            // The radii of 1000 do the same for the manager: both shepherds, 10 units apart, stay
            // well inside.
            manager->_radiusMinFollow = manager->_radiusMaxSpeedFollow = manager->_radiusMaxFollow = 1000;
            manager->_zoomMin = manager->_zoomMax = 1000;
            manager->_zoomMinValue = manager->_zoomMaxValue = cam->orthographicSize;
        }
        // Exactly one of the two is enabled by default, and the camera's target is set to the same
        // one before the first step.
        a = shepherd("A", Vec3(-5, 0, -8), true);
        b = shepherd("B", Vec3(5, 0, -8), false);
        (manager ? manager->target : follow->target) = a.o;
        step(3);
    }

    Character shepherd(const std::string& name, const Vec3& at, bool steered) {
        Character c;
        c.o = scene->createObject(name);
        c.o->setTag("Player");
        c.o->setPosition(at);
        auto* body = c.o->addComponent<eng::CapsuleCollider>(); // what a tap on the character meets
        body->setRadius(0.4f);
        body->setHeight(1.6f);
        // Centred at half its height of 1.6, the capsule reaches from the ground at 0 up to 1.6.
        body->setCenter(Vec3(0, 0.8f, 0));
        auto* agent = c.o->addComponent<eng::NavAgent>();
        agent->speed = 4;
        agent->acceleration = 40;
        c.anim = scene->createObject("Visuals", c.o)->addComponent<eng::AnimationController>();
        c.anim->setController(controller(kShepherdController));
        eng::SceneObject* wisthle = scene->createObject("Wisthle", c.o);
        wisthle->setActive(false);
        auto* zone = wisthle->addComponent<eng::SphereCollider>();
        zone->setTrigger(true);
        zone->setRadius(1.5f);
        // The indicator is below the whistle, which is off while the shepherd stands. The tests
        // therefore read activeSelf, the indicator's own flag, which doesn't depend on the parent.
        c.indicator = scene->createObject("Indicator", wisthle);
        eng::SceneObject* spot = scene->createObject("Place0", wisthle);
        spot->setLocalPosition(Vec3(0, 0, -1));
        c.whistle = wisthle->addComponent<Whistle>();
        c.whistle->hotSpots = {spot};
        c.move = c.o->addComponent<MoveCharacterOnClick>();
        c.move->layersInclude = "Floor";
        c.move->pAnim = c.anim;
        c.move->Whitle = c.whistle;
        c.sw = c.o->addComponent<SwitchCharacter>();
        // Set before a step runs, so it is in place when the component starts.
        c.sw->isEnableByDefault = steered;
        c.sw->pAnim = c.anim;
        return c;
    }
    void tap(const Vec3& world) {
        const Vec3 p = cam->worldToScreenPoint(world);
        engine.input().queuePointer(eng::PointerEvent::Press, {p.x, p.y});
        step(2);
        engine.input().queuePointer(eng::PointerEvent::Release, {p.x, p.y});
        step();
    }
    // Whichever camera script the constructor made is the one that is not null.
    eng::SceneObject* followed() const { return manager ? manager->target.get() : follow->target.get(); }

    eng::Camera* cam = nullptr;
    CameraManager* manager = nullptr;
    FollowObject* follow = nullptr;
    Character a, b;
};

// TEST_F builds its fixture without arguments, so the follow camera needs a class of its own to
// pass true.
class TwoShepherdsFollowed : public TwoShepherds {
protected:
    TwoShepherdsFollowed() : TwoShepherds(true) {}
};

TEST_F(TwoShepherds, TheDefaultOneIsSteeredAndTheOtherSleepsIdleAndTappable) {
    EXPECT_TRUE(a.steered());
    EXPECT_FALSE(a.sw->waitInteraction);
    EXPECT_FALSE(b.move->enabled());
    EXPECT_TRUE(b.sw->enabled());
    EXPECT_TRUE(b.sw->waitInteraction);
    EXPECT_EQ(b.anim->currentState().name, "Sleeping");

    // A tap on the steered shepherd must not hand over to itself, nor disturb the idle one.
    tap(a.o->position()); // the steered one is not tappable
    EXPECT_TRUE(a.steered());
    EXPECT_EQ(followed(), a.o);
    EXPECT_TRUE(b.sw->waitInteraction);
}

// Covers both directions of a hand-over. The first leaves A in the middle of a walk, so A stays
// untappable for a while; the second leaves B standing, so B is ready after one more step.
TEST_F(TwoShepherds, ATapHandsOverAtOnceAndTheOldOneBecomesTappableOnlyOnceItsWalkIsOver) {
    // On A's straight line from z = -8 to 8 and 3 units ahead of it, so the whistle's zone of 1.5
    // passes over the sheep.
    Sheep* s = sheep("Sheep", Vec3(-5, 0, -5));
    tap(Vec3(-5, 0, 8));
    step(50); // A is on its way, the sheep in its chain
    ASSERT_EQ(a.whistle->currentSheepAttach, 1);
    ASSERT_TRUE(a.anim->getBool("isWalking"));

    tap(b.o->position());
    EXPECT_EQ(followed(), b.o) << "the camera takes the new one at once";
    EXPECT_TRUE(b.steered());
    EXPECT_TRUE(b.indicator->activeSelf());
    EXPECT_FALSE(b.sw->waitInteraction);
    EXPECT_FALSE(a.move->enabled());
    EXPECT_TRUE(a.sw->enabled());
    EXPECT_FALSE(a.indicator->activeSelf());
    EXPECT_EQ(a.anim->currentState().name, "Sleeping");
    EXPECT_EQ(a.whistle->currentSheepAttach, 0) << "its chain is let go";
    EXPECT_NE(s->st(), Statut::Follow);
    EXPECT_FALSE(a.whistle->object().activeSelf()) << "nothing joins a shepherd nobody steers";
    // Disabling the steering doesn't stop the agent. This path is also what the wait for arrival
    // depends on.
    EXPECT_TRUE(a.agent().hasPath()) << "it walks on to where it was going";

    // Frame by frame: it turns idle in the first frame step that finds it within 0.1 of its
    // destination (the agent moves after the frame steps), never while it is farther.
    const Vec3 destination = a.agent().destination();
    // Makes sure the loop below starts while A is still on its way; otherwise it would end at once
    // and prove nothing.
    ASSERT_FALSE(a.sw->waitInteraction);
    float before = 0;
    int within = 0; // frame steps that found it close and left it waiting
    for (int i = 0; i < 400 && !a.sw->waitInteraction; ++i) {
        // Measured before the step, because that is the position the step's own check sees.
        // Afterwards the agent has already moved on.
        before = glm::distance(destination, a.o->position());
        step();
        // Close enough before the step and still not idle after it means a missed arrival; the
        // count must stay 0.
        if (!a.sw->waitInteraction && before < SwitchCharacter::kArrived) ++within;
    }
    // The loop also ends after 400 steps, so reaching this line alone doesn't mean A has arrived.
    ASSERT_TRUE(a.sw->waitInteraction);
    EXPECT_LT(before, SwitchCharacter::kArrived);
    EXPECT_EQ(within, 0);
    EXPECT_FALSE(a.anim->getBool("isWalking"));

    tap(a.o->position()); // and back
    EXPECT_EQ(followed(), a.o);
    EXPECT_TRUE(a.steered());
    EXPECT_TRUE(a.indicator->activeSelf());
    EXPECT_FALSE(b.move->enabled());
    EXPECT_TRUE(b.sw->enabled());
    EXPECT_FALSE(b.indicator->activeSelf());
    // The hand-over itself leaves waitInteraction off. The next update finds B at its destination
    // and sets it.
    step();
    EXPECT_TRUE(b.sw->waitInteraction) << "it stood when it was switched away from";
}

TEST_F(TwoShepherds, ARefusedHandOverHidesTheIndicatorAndChangesNothingElse) {
    // The tapped shepherd is already the camera's target, and that is what makes the hand-over be
    // refused.
    manager->target = b.o; // a level-data slip: the camera follows the idle one
    step();
    tap(b.o->position());
    EXPECT_FALSE(b.indicator->activeSelf());
    EXPECT_TRUE(b.sw->enabled());
    EXPECT_TRUE(b.sw->waitInteraction);
    EXPECT_FALSE(b.move->enabled());
    // A keeps the control and its indicator although the camera looks at B.
    EXPECT_TRUE(a.steered());
    EXPECT_TRUE(a.indicator->activeSelf());
    EXPECT_EQ(followed(), b.o);
}

TEST_F(TwoShepherdsFollowed, UnderTheFollowCameraATapHandsOverAndTheCameraFollowsTheNewOne) {
    tap(b.o->position());
    EXPECT_EQ(followed(), b.o);
    EXPECT_TRUE(b.steered());
    EXPECT_FALSE(a.move->enabled());
    EXPECT_TRUE(a.sw->enabled());
    // A scene without a camera manager must work without logging an error.
    EXPECT_TRUE(errors().empty());
}

} // namespace
