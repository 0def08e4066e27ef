/*
 * Keeps a chain of sheep in slots that run parallel to hotSpots, the slot index being the place in
 * the chain. A sheep entering the trigger takes the first empty slot and is attached to that
 * place; a release empties its slot and lets those behind move up. currentSheepAttach is kept
 * beside the slots and must change with them, and onStart has to size the slots before any sheep
 * can join.
 */
#include "game/leader/Whistle.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/sheep/Sheep.h"
#include "game/toys/PlayAudioTouch.h"

void Whistle::describe(eng::ClassBuilder<Whistle>& c) {
    c.field("hotSpots", &Whistle::hotSpots, "the chain's places, first place first");
    c.state("SheepBySpot", &Whistle::SheepBySpot);
    c.state("soundSheepJoin", &Whistle::soundSheepJoin);
    c.state("currentSheepAttach", &Whistle::currentSheepAttach);
    c.op("OrganiseFollowers", &Whistle::OrganiseFollowers);
    c.op("ReleaseAllSheep", &Whistle::ReleaseAllSheep);
    c.op("isInSheepPool", &Whistle::isInSheepPool, {"enter"});
    c.op("GetEmptyHotSpot", &Whistle::GetEmptyHotSpot);
    c.op("FindSheep", &Whistle::FindSheep, {"enter"});
    c.op("ReleaseSheep", &Whistle::ReleaseSheep, {"enter"});
}
ENG_REGISTER(Whistle)

void Whistle::onStart() {
    resetPool();
}

void Whistle::resetPool() {
    SheepBySpot.assign(hotSpots.size(), {});
    currentSheepAttach = 0;
}

bool Whistle::isInSheepPool(const Sheep* enter) const {
    return FindSheep(enter) >= 0;
}

int32_t Whistle::GetEmptyHotSpot() const {
    for (size_t i = 0; i < SheepBySpot.size(); ++i)
        if (!SheepBySpot[i]) return int32_t(i);
    return -1;
}

int32_t Whistle::FindSheep(const Sheep* enter) const {
    // Without this test a null sheep would match the first empty slot and seem to be in the chain.
    if (!enter) return -1;
    for (size_t i = 0; i < SheepBySpot.size(); ++i)
        if (SheepBySpot[i].get() == enter) return int32_t(i);
    return -1;
}

void Whistle::OrganiseFollowers() {
    size_t i = 0;
    while (i + 1 < SheepBySpot.size()) {
        Sheep* next = SheepBySpot[i + 1].get();
        if (!SheepBySpot[i] && next) {
            SheepBySpot[i] = next;
            SheepBySpot[i + 1].reset();
            next->AttachTo(i < hotSpots.size() ? hotSpots[i].get() : nullptr, this, false);
            // With slots empty, B, C: B moves to slot 0, the scan restarts, finds slot 1 empty and
            // moves C there, leaving B, C, empty.
            i = 0; // start over: the sheep behind may now move up too
            continue;
        }
        ++i;
    }
}

void Whistle::ReleaseSheep(Sheep* enter) {
    const int32_t slot = FindSheep(enter);
    if (slot < 0) return;
    SheepBySpot[size_t(slot)].reset();
    OrganiseFollowers();
    // Lowered only when a slot was really emptied, so releasing the same sheep twice counts once.
    --currentSheepAttach;
}

void Whistle::ReleaseAllSheep() {
    // Works from a copy because closing gaps shifts sheep between slots, and a loop over the slots
    // themselves could skip some.
    std::vector<eng::Ref<Sheep>> taken;
    for (auto& s : SheepBySpot)
        if (s) taken.push_back(s);
    // Each release reaches back into ReleaseSheep and closes gaps; every sheep taken is let go.
    for (auto& s : taken)
        if (Sheep* sheep = s.get()) sheep->ReleaseFollow();
    // Leaves the slots empty and the count at zero whatever the individual releases did.
    resetPool();
}

void Whistle::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    Sheep* sheep = o.getComponent<Sheep>();
    if (!sheep || !sheep->AvailableForWhitle()) return;
    if (currentSheepAttach >= int32_t(hotSpots.size())) return;
    // A sheep already in the chain that enters the trigger again must not take a second slot.
    if (isInSheepPool(sheep)) return;
    const int32_t a = GetEmptyHotSpot();
    if (a < 0) return; // every slot taken although the count says otherwise: never overfill
    SheepBySpot[size_t(a)] = sheep;
    sheep->AttachTo(hotSpots[size_t(a)].get(), this, true);
    ++currentSheepAttach;

    // A sheep without its own voice is announced with the clip kept from an earlier one; the error
    // appears only when there is no clip to play.
    if (PlayAudioTouch* voice = o.getComponent<PlayAudioTouch>()) soundSheepJoin = voice->clip;
    if (!soundSheepJoin)
        log().error("soundSheepJoin is not define on " + o.name());
    else
        eng::Audio::playAt(scene(), soundSheepJoin, object().position());
}
