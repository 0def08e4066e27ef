#pragma once
// The barn of a level: holds sheep out of play and lets them out one at a time. Up to three held sheep
// stand on its display spots (spot 0 is released first); further ones wait in a queue. The level starts
// with two random sheep in it; a wolf that ate a sheep hands its name to the barn, which adds a fresh
// sheep of that kind; opening the barn (OnOpen, by name from the level data) pushes the front sheep out.
//
// A held sheep is an instance of one of `sheepPrefabs` parented to its spot, with its behaviours and
// collider switched off, its body kinematic and its second child (what shows it while held) switched on.
//
// Operations: AddSheep, OnOpen, PushSheep

#include "engine/core/Registry.h"

class BarnManager : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<BarnManager>& c);
    static constexpr size_t kSpots = 3; // display spots a barn has, exactly

    // The barn of the current scene; set by the last barn to start.
    static inline eng::Ref<BarnManager> instance;

    int32_t nbSheep = 0;                                      // held: shown plus waiting; 2 at start
    std::vector<eng::Ref<eng::SceneObject>> hotSpots;         // level data: the three display spots
    std::vector<std::shared_ptr<eng::Template>> sheepPrefabs; // level data: sheep kinds, one or more
    eng::Vec3 sheepEjection{0};                               // level data: push of a released sheep,
                                                              // units/s² for one physics step
    std::vector<int32_t> _futureSheeps;                       // template indexes waiting, oldest first

    // Adds one sheep of the kind `_name` names (an instance's name: "Kind 2" and "Kind (2)" are Kind).
    void AddSheep(std::string _name);
    // Releases the front sheep into the level with a push, and moves the others up a spot.
    void OnOpen();

    // The kind a template makes: its object's name.
    static std::string kindOf(const eng::Template& t);
    // The name cut to its kind: before the first space, else before the first "(".
    static std::string cutName(const std::string& name);

    void onStart() override;
    void onFrame() override;

private:
    void PushSheep();
    static void hold(eng::SceneObject& sheep);
    static void release(eng::SceneObject& sheep);
};
