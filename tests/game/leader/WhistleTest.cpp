// The whistle's chain: who joins, in what order, how gaps close, a full chain, letting all go and the
// join sound. Sheep join through the real trigger zone.

#include "game/HerdingFixture.h"
#include "game/toys/PlayAudioTouch.h"

using namespace herdtest;

namespace {

// Lets sheep join a whistle with three places and checks who stands where after each join or
// departure. A sheep made by waiting() stays outside the zone until touch() sets it inside for a
// step, so the trigger does the joining and the order of the calls is the order of the chain.
// pool() then reads the chain and checks that both sides agree: the whistle's slots and count, and
// each sheep's state, target and leader.
class WhistleChain : public HerdingTest {
protected:
    WhistleChain() {
        meadow();
        w = whistle(Vec3(0), 3);
        step();
    }

    // A waiting sheep out of the zone, with a voice unless told otherwise.
    Sheep* waiting(const std::string& name, bool voice = true) {
        // The sheep stand 3 units apart at x = 6, 9, 12 and so on, more than 8 units from the
        // whistle at the origin.
        Sheep* s = sheep(name, Vec3(6 + 3.0f * float(count++), 0, 6));
        if (voice) s->object().addComponent<PlayAudioTouch>()->clip = clip("baa");
        step();
        // Comes after the step, so it replaces whatever time the sheep's first frame may have
        // chosen, and the sheep stays put.
        s->nextMovement = 1e9;
        return s;
    }
    // Puts the sheep into the zone for one step and takes it out again.
    void touch(Sheep* s) {
        const Vec3 home = s->object().position();
        s->object().setPosition(Vec3(0, 0, 0.3f));
        step();
        // A sheep that was not taken goes back, so it can't join later just because it was left in
        // the zone. One that joined stays to follow its place.
        if (!w->isInSheepPool(s)) s->object().setPosition(home);
        step();
    }
    // The pool as names; "-" for an empty slot. Also checks the chain's invariants.
    std::vector<std::string> pool() {
        std::vector<std::string> out;
        int occupied = 0;
        bool gap = false;
        for (size_t i = 0; i < w->SheepBySpot.size(); ++i) {
            Sheep* s = w->SheepBySpot[i].get();
            out.push_back(s ? s->object().name() : "-");
            // Once an empty slot has been seen, a sheep in a later slot breaks the rule that the
            // chain has no holes.
            if (!s) {
                gap = true;
                continue;
            }
            ++occupied;
            EXPECT_FALSE(gap) << "occupied slots form a block from slot 0";
            EXPECT_EQ(s->st(), Statut::Follow) << s->object().name();
            EXPECT_EQ(s->targetToFollow.get(), w->hotSpots[i].get()) << s->object().name();
            EXPECT_EQ(s->whistleLeader.get(), w);
        }
        // The counter is kept apart from the slots, so it is compared with the sheep really found.
        EXPECT_EQ(w->currentSheepAttach, occupied);
        return out;
    }
    using Names = std::vector<std::string>;

    Whistle* w = nullptr;
    int count = 0;
};

TEST_F(WhistleChain, SheepTakeThePlacesInJoinOrderAndWhenOneLeavesThoseBehindMoveUpWithoutJumping) {
    Sheep* a = waiting("A");
    Sheep* b = waiting("B");
    Sheep* c = waiting("C");
    touch(a);
    EXPECT_GT(a->rigidbody->velocity().y, 2) << "joining is a jump";
    touch(b);
    touch(c);
    EXPECT_EQ(pool(), (Names{"A", "B", "C"}));
    // Without this wait C could still be in the air from its own join, and its speed would say
    // nothing about moving up.
    step(60); // landed

    b->Escape(Vec3(0, 0, 10), false, false);
    // No step has run since Escape: the leaving sheep frees its slot and C moves from place 1 to 0
    // + 1 = 1 ahead of the empty end at once.
    EXPECT_EQ(pool(), (Names{"A", "C", "-"}));
    EXPECT_EQ(b->st(), Statut::RunAway);
    step();
    EXPECT_NEAR(c->rigidbody->velocity().y, 0, 0.3f) << "moving up is no jump";

    a->Eat(); // the first place leaves: everyone behind moves up
    EXPECT_EQ(pool(), (Names{"C", "-", "-"}));
    EXPECT_EQ(c->targetToFollow.get(), w->hotSpots[0].get());

    // A has already left by eating. A second release must not take out C, which now has A's old
    // place.
    w->ReleaseSheep(a); // not in the pool: nothing happens
    EXPECT_EQ(pool(), (Names{"C", "-", "-"}));
}

// Letting go happens in two stages. The slots and targets are cleared at once, while the state
// stays Follow until the sheep's own update finds no target and goes to Waiting.
TEST_F(WhistleChain, ReleasingAllLetsEverySheepGoAndEachWaitsFromItsNextUpdate) {
    std::vector<Sheep*> flock = {waiting("A"), waiting("B"), waiting("C")};
    for (Sheep* s : flock)
        touch(s);
    ASSERT_EQ(pool(), (Names{"A", "B", "C"}));
    w->ReleaseAllSheep();
    EXPECT_EQ(pool(), (Names{"-", "-", "-"}));
    EXPECT_EQ(w->currentSheepAttach, 0);
    for (Sheep* s : flock) {
        EXPECT_EQ(s->st(), Statut::Follow) << "until its next update";
        EXPECT_FALSE(s->targetToFollow);
        EXPECT_EQ(s->object().layer(), engine.settings().layer("Sheep"));
    }
    step();
    for (Sheep* s : flock)
        EXPECT_EQ(s->st(), Statut::Waiting);
}

TEST_F(WhistleChain, AFullChainTakesNoMoreSheepUntilOneLeaves) {
    Sheep* a = waiting("A");
    Sheep* b = waiting("B");
    Sheep* c = waiting("C");
    Sheep* d = waiting("D");
    for (Sheep* s : {a, b, c, d})
        touch(s);
    EXPECT_EQ(pool(), (Names{"A", "B", "C"}));
    EXPECT_EQ(d->st(), Statut::Waiting);
    // Three joins gave three sounds, so a refused sheep is silent as well as left out.
    EXPECT_EQ(oneShots().size(), 3u) << "the fourth was not announced";

    // Leaving through the sheep itself also updates the whistle, which frees the last place for D.
    a->ReleaseFollow();
    EXPECT_EQ(pool(), (Names{"B", "C", "-"}));
    touch(d);
    EXPECT_EQ(pool(), (Names{"B", "C", "D"}));
}

TEST_F(WhistleChain, OnlyFreeSheepAreTaken) {
    w->object().destroy();
    // Eight places for eight cases, so a refusal comes from the sheep's state and not from a full
    // chain.
    w = whistle(Vec3(0), 8);
    step();
    eng::SceneObject* seat = scene->createObject("Seat");
    const struct {
        Statut st;
        bool taken;
    } cases[] = {{Statut::Waiting, true},     {Statut::Pasture, true},     {Statut::RunAway, true},
                 {Statut::Eating, false},     {Statut::Aspiration, false}, {Statut::Vehicule, false},
                 {Statut::GoToEnclos, false}, {Statut::Enclos, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.st));
        Sheep* s = waiting("S");
        // Escape gives the running sheep a real place to flee to; setting the state alone would
        // leave it without one.
        if (c.st == Statut::RunAway)
            s->Escape(Vec3(0, 0, 20), false, false);
        else if (c.st == Statut::Vehicule) {
            // A sheep in a vehicle gets a parent first, as the state is about being carried.
            s->object().setParent(seat);
            s->setSt(c.st);
        } else
            s->setSt(c.st);
        touch(s);
        EXPECT_EQ(w->isInSheepPool(s), c.taken);
        // Removed before the next case, so that one sheep at a time is near the whistle.
        s->object().destroy();
        step();
    }
}

// The whistle remembers the last voice it got. Mute comes before there is one and logs an error;
// Quiet comes after Loud and is announced with Loud's sound, without a second error.
TEST_F(WhistleChain, EachJoinIsAnnouncedWithTheVoiceOfTheLastSheepThatHadOne) {
    Sheep* mute = waiting("Mute", false);
    touch(mute);
    EXPECT_TRUE(w->isInSheepPool(mute)) << "it joins all the same";
    EXPECT_TRUE(loggedError("soundSheepJoin is not define on Mute"));
    EXPECT_TRUE(oneShots().empty());

    touch(waiting("Loud"));
    touch(waiting("Quiet", false));
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"baa", "baa"}));
    EXPECT_EQ(errors().size(), 1u) << ::testing::PrintToString(errors());
    auto& shots = scene->system<eng::AudioSystem>()->oneShotHistory();
    EXPECT_EQ(shots.back().position, w->object().position()) << "at the whistle";
}

} // namespace
