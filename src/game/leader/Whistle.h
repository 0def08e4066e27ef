#pragma once
// The shepherd's whistle: a trigger zone that takes every free sheep it touches into a chain of
// places (hotSpots, in chain order). Each sheep walks after its own place; when one leaves, those
// behind it move up a place each, so the chain stays closed and keeps its order.
//
// Invariants: currentSheepAttach is the number of occupied slots of SheepBySpot; occupied slots form
// a block from index 0 after every release; every sheep in the pool is following the place of its
// slot for this whistle. A slot whose sheep no longer exists counts as empty.
//
// Operations: isInSheepPool, GetEmptyHotSpot, FindSheep, OrganiseFollowers, ReleaseSheep, ReleaseAllSheep

#include "engine/audio/SoundClip.h"
#include "engine/core/Registry.h"

class Sheep;

class Whistle : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<Whistle>& c);

    std::vector<eng::Ref<eng::SceneObject>> hotSpots; // level data: the chain's places; default none
    std::vector<eng::Ref<Sheep>> SheepBySpot;         // state: the sheep at each place, or none
    std::shared_ptr<eng::SoundClip> soundSheepJoin;   // state: the voice of the last joiner that had one
    int32_t currentSheepAttach = 0;                   // state: sheep in the pool

    // Whether `enter` occupies a slot.
    bool isInSheepPool(const Sheep* enter) const;
    // The lowest empty slot, or -1.
    int32_t GetEmptyHotSpot() const;
    // The lowest slot holding `enter`, or -1.
    int32_t FindSheep(const Sheep* enter) const;
    // Moves sheep forward into empty slots, keeping their order; each moved sheep follows its new
    // place without jumping.
    void OrganiseFollowers();
    // Takes one sheep out of the pool and closes the gap; nothing when it is not in it.
    void ReleaseSheep(Sheep* enter);
    // Lets every sheep of the pool go; the pool is empty afterwards.
    void ReleaseAllSheep();

    // An empty slot per place.
    void onStart() override;
    // Takes a free sheep (Waiting, Pasture or RunAway) into the first empty slot while there is one.
    void onTriggerEnter(eng::Collider& other) override;

private:
    void resetPool();
};
