#pragma once
// Lets sheep ride on something: a boat, a wagon, a cart. The vehicle owns seat groups (HotSpots); a
// sheep whose solid body walks into one of a group's trigger zones is seated on the first free seat of
// the nearest group that still has room, and hops onto it. A tap on a riding sheep asks the vehicle to
// let it go (Escape): it is dropped off its seat and thrown out along its group's output force. A full
// group switches its zones off until a seat is free again.
//
// The vehicle does not move sheep: whatever moves it carries the seats, and the seated sheep with them.
// Its zones sit on its own object, or on descendants when the object has a physics body.
//
// Operations: Escape, SheepInPlace, alreadyMine

#include "engine/audio/SoundClip.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/sheep/SheepCarrier.h"

#include <vector>

class Sheep;

class Vehicule : public eng::Behaviour, public SheepCarrier {
public:
    // One seat group: its zones, its seats in order (their number is its capacity) and the throw.
    struct HotSpots {
        std::vector<eng::Ref<eng::Collider>> trigger; // level data: the zones that catch boarders
        std::vector<eng::Ref<eng::SceneObject>> hotspotSheepPosition; // level data: the seats, in order
        eng::Vec3 outputForce{0}; // level data: direction and strength of the throw (x 150 as an impulse);
                                  // may change at run time (the boat mirrors it)
        std::vector<eng::Ref<Sheep>> _storages; // state: slot i holds the sheep on seat i, or none
        eng::Ref<Vehicule> currentVehicule;     // state: the owner, set when it starts
        int32_t nbSheep = 0;                    // state: seated sheep

        // The group has room.
        bool enable() const { return nbSheep < int32_t(hotspotSheepPosition.size()); }
        // Distance from `pos` to the nearest zone's bounding box (0 inside); the largest float without zones.
        float Distance(const eng::Vec3& pos) const;
        // Seats the sheep on the first free seat; nothing when every seat is taken.
        void AddSheep(Sheep& sheep);
        // Drops the sheep off its seat and throws it out; always true.
        bool RemoveSheep(Sheep& sheep);
        // A slot holds `pSh`.
        bool itsMySheep(const Sheep& pSh) const;

    private:
        friend class Vehicule;
        // First slot that is empty or whose sheep no longer exists; -1 when none.
        int32_t firstHotSportAvalaible() const;
        void SetColliderEnable(bool val);
    };

    static void describe(eng::ClassBuilder<Vehicule>& c);

    std::vector<HotSpots> hotspots; // level data: seat groups, in priority order for ties
    std::shared_ptr<eng::SoundClip> soundSheepShouldPlayOnEnter;    // level data: played when a sheep boards
    std::shared_ptr<eng::SoundClip> soundSheepShouldPlayInPosition; // level data: played when it sits down

    // Releases `pSh` if it rides this vehicle (not while this behaviour is disabled).
    bool Escape(Sheep& pSh) override;
    // A rider's hop onto its seat is over: "TADA" and the seated sound.
    void SheepInPlace() override;

    // Every group gets its owner and one empty slot per seat.
    void onStart() override;
    // Boarding: a solid shape tagged "Sheep" that is not seated here already.
    void onTriggerEnter(eng::Collider& other) override;
    // Each seat's throw, as a line in the development view.
    void onDebugOverlay() override;

    // Largest single-precision float: the distance of a group without zones, and the start of the search.
    static constexpr float kFar = 3.4028235e38f;
    // Impulse per unit of output force given to a thrown sheep.
    static constexpr float kThrow = 150;

private:
    // A sheep seated on any seat of any group has `sheep` as its object.
    bool alreadyMine(const eng::SceneObject& sheep) const;
};

ENG_RECORD_TYPE(Vehicule::HotSpots)
