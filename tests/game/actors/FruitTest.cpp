// Fruit trees: a fruit's cycle from its branch to the ground, eaten and grown again; the tree that
// drops its fruits in turn; the trunk that drops a random one.

#include "game/actors/Fruit.h"
#include "engine/physics/SphereCollider.h"
#include "game/actors/FruitPool.h"
#include "game/actors/RemoteFruitTouch.h"
#include "game/sheep/ChangeWhool.h"
#include "support/TestEngine.h"

using namespace eng;

namespace {

// The tree holds the branch and the branch holds the fruits. The branch sits away from the origin,
// so a fruit that mixed up local and world positions on leaving or returning would show up in the
// checks.
class Fruits : public test::EngineTest {
protected:
    Fruits() {
        scene = &engine.newScene("orchard");
        tree = scene->createObject("Tree");
        branch = scene->createObject("Branch", tree);
        branch->setPosition({2, 3, 0});
    }
    // A fruit on the branch with its picture, shape, kinematic body and a paint zone below it.
    Fruit* fruit(const std::string& name, float x) {
        SceneObject* o = scene->createObject(name, branch);
        o->setLocalPosition({x, 0.5f, 0});
        // Scale and tilt differ from the defaults so that the tests can tell a restored pose from
        // a reset one.
        o->setLocalScale({0.7f, 0.7f, 0.7f});
        o->setLocalEulerAngles({50, 0, 0});
        auto* picture = o->addComponent<SpriteRenderer>();
        o->addComponent<SphereCollider>()->setRadius(0.25f);
        auto* b = o->addComponent<PhysicsBody>();
        // Kinematic and without gravity, the fruit hangs still until its drop changes both.
        b->setKinematic(true);
        b->setUseGravity(false);
        SceneObject* paint = scene->createObject("Paint", o);
        auto* zone = paint->addComponent<SphereCollider>();
        zone->setTrigger(true);
        // Starts disabled, because the paint zone is expected to work only while the fruit is off
        // its branch.
        paint->addComponent<ChangeWhool>()->setEnabled(false);
        // Added after the body, collider and paint zone. Only the renderer is handed over below;
        // the other parts are found by Fruit itself.
        auto* f = o->addComponent<Fruit>();
        f->myRenderer = picture;
        f->timeToRepop = 3;
        return f;
    }
    Scene* scene = nullptr;
    SceneObject* tree = nullptr;
    SceneObject* branch = nullptr;
};

TEST_F(Fruits, AFruitFallsIsEatenRegrowsOnItsBranchAndFallsAgain) {
    Fruit* f = fruit("Apple", 0);
    SceneObject& o = f->object();
    auto* zone = o.find("Paint")->getComponent<ChangeWhool>();
    // One frame lets the fruit find its paint zone and remember its branch, which the next checks
    // read.
    frames(1);
    const Vec3 hung = o.position();
    EXPECT_EQ(f->pCHild.get(), zone);
    EXPECT_EQ(f->myParent.get(), branch);

    o.sendMessage("OnTouch");
    EXPECT_TRUE(logged("Drop Fruit"));
    EXPECT_EQ(o.parent(), nullptr);
    // The world position is (2, 3.5, 0); had the local one been kept on detaching, the fruit would
    // jump to (0, 0.5, 0).
    EXPECT_TRUE(sameVector(o.position(), hung)) << "detached where it hung";
    EXPECT_FALSE(f->body->isKinematic());
    EXPECT_TRUE(f->body->useGravity());
    EXPECT_TRUE(zone->enabled());
    EXPECT_TRUE(f->OnTheFloor);
    // Half a second of free fall at Earth gravity is about 1.2 units, well over the 0.5 asked for.
    runFor(0.5);
    EXPECT_LT(o.position().y, hung.y - 0.5f) << "it falls";

    // On the ground a tap only logs.
    const Vec3 lying = o.position();
    // The first tap logged the same words, so without clearing them the next check would pass on
    // the old entry.
    engine.log().clearCaptured();
    f->OnTouch();
    EXPECT_TRUE(logged("Drop Fruit"));
    EXPECT_FALSE(f->LaunchDrop());
    EXPECT_EQ(o.parent(), nullptr);

    o.sendMessage("isEat");
    // The regrowing time is measured from here.
    const double eaten = engine.time().gameTime;
    EXPECT_EQ(o.parent(), branch);
    EXPECT_TRUE(sameVector(o.position(), lying)) << "under the branch, where it lay for now";
    EXPECT_TRUE(f->body->isKinematic());
    EXPECT_FALSE(f->body->useGravity());
    EXPECT_FALSE(f->coll->enabled());
    EXPECT_FALSE(f->myRenderer->enabled());
    EXPECT_FALSE(zone->enabled());
    EXPECT_FALSE(f->LaunchDrop()) << "a regrowing fruit does not fall";

    runFor(2.9);
    EXPECT_FALSE(f->myRenderer->enabled());
    // Steps one frame at a time to catch the moment of reappearing, and gives up after 4 seconds
    // so that a fruit that never returns fails the checks and does not hang the run.
    while (!f->myRenderer->enabled() && engine.time().gameTime < eaten + 4)
        frames(1);
    EXPECT_GT(engine.time().gameTime, eaten + 3);
    EXPECT_TRUE(f->coll->enabled());
    EXPECT_FALSE(f->OnTheFloor);
    EXPECT_TRUE(sameVector(o.position(), hung)) << "back on its branch";
    EXPECT_TRUE(sameVector(o.localScale(), {0.7f, 0.7f, 0.7f}));
    EXPECT_TRUE(sameRotation(o.localRotation(), quatFromEuler({50, 0, 0})));
    // A second successful drop shows that the whole cycle was reset, not just the picture.
    EXPECT_TRUE(f->LaunchDrop());
}

TEST_F(Fruits, AFruitHiddenInTheLevelAppearsOnItsBranchAfterItsRegrowingTime) {
    Fruit* f = fruit("Late", 0);
    // Nobody eats this fruit: a renderer that is off at the start is enough to begin the regrowing
    // time. The checks at 2.9 and 3.1 seconds enclose the 3 set by the fixture.
    f->myRenderer->setEnabled(false);
    runFor(2.9);
    EXPECT_FALSE(f->myRenderer->enabled());
    runFor(0.2);
    EXPECT_TRUE(f->myRenderer->enabled());
    EXPECT_EQ(f->object().parent(), branch);
}

TEST_F(Fruits, TheTreeDropsItsFruitsInTurnSkippingFallenOnesThenNothing) {
    Fruit* a = fruit("A", -1);
    Fruit* b = fruit("B", 0);
    Fruit* c = fruit("C", 1);
    auto* pool = tree->addComponent<FruitPool>();
    frames(1);
    ASSERT_EQ(pool->myChild.size(), 3u);
    // Dropped behind the pool's back, so the pool has to notice by itself that B is gone.
    EXPECT_TRUE(b->LaunchDrop());
    // Each row is one tap. The first drops A and moves on to 1; the second finds B fallen, drops C
    // and wraps to 0; the third finds nothing left to drop, yet the index still ends at 2.
    const struct {
        Fruit* falls;
        int32_t next;
    } steps[] = {{a, 1}, {c, 0}, {nullptr, 2}};
    for (auto& step : steps) {
        // A fruit should be on the floor after the tap if it is the one due to fall or was there
        // before, which also catches a tap that drops two.
        std::vector<bool> before = {a->OnTheFloor, b->OnTheFloor, c->OnTheFloor};
        tree->sendMessage("OnTouch");
        for (Fruit* f : {a, b, c})
            EXPECT_EQ(f->OnTheFloor, f == step.falls || before[size_t(f == a   ? 0
                                                                      : f == b ? 1
                                                                               : 2)])
                << f->object().name();
        EXPECT_EQ(pool->currentToDrop, step.next);
    }
}

TEST_F(Fruits, TheTrunkDropsARandomFruitOfItsTreeAndNothingWhenThatOneCannotFall) {
    Fruit* a = fruit("A", -1);
    Fruit* b = fruit("B", 1);
    auto* trunk = tree->addComponent<RemoteFruitTouch>();
    trunk->fruitPool = branch;
    frames(1);
    trunk->OnTouch();
    // Both fruits can fall at this point, so the test holds whichever one is picked.
    ASSERT_TRUE(trunk->_target);
    Fruit* first = trunk->_target.get();
    EXPECT_TRUE(first->OnTheFloor);
    EXPECT_EQ(branch->childCount(), 1u) << "the dropped fruit left its branch";
    // Only the other fruit hangs there now; eaten, it stays among the branch's children and refuses.
    Fruit* other = first == a ? b : a;
    // Eaten while still hanging. As the branch's only child it is certain to be the next random
    // pick.
    other->isEat();
    trunk->OnTouch();
    EXPECT_EQ(trunk->_target.get(), other);
    EXPECT_FALSE(other->OnTheFloor) << "a regrowing fruit drops nothing";
    // Releasing the tap forgets the chosen fruit.
    trunk->OnRelease();
    EXPECT_FALSE(trunk->_target);
}

} // namespace
