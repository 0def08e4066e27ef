#pragma once
// A ferry between two landings: each tap sets it off or stops it; it moors at the landing it heads for
// (its PlayAnimationTouch answers, `soundInStation` plays) and from then on heads for the other one.
// Its seats are those of `vehicule`: seated sheep cross with it, and at every landing the first seat
// group's throw is mirrored in x, so sheep tapped off leave on the side of the landing.
//
// Operations: OnTouch, OnRelease, switchTarget

#include "engine/audio/SoundSource.h"
#include "game/input/Touchable.h"

class Vehicule;

class Boat : public Touchable {
public:
    static void describe(eng::ClassBuilder<Boat>& c);

    eng::Ref<eng::SceneObject> destination_A; // level data: first landing, the first goal
    eng::Ref<eng::SceneObject> destination_B; // level data: second landing
    eng::Ref<Vehicule> vehicule;              // level data: the seats
    float speed = 2;                          // level data: units/s; default 2
    float distMin = 1;                 // level data: units within which a landing is reached; default 1
    eng::Ref<eng::SceneObject> target; // state: the landing it heads for
    bool isOn = false;                 // state: sailing
    std::shared_ptr<eng::SoundClip> soundInStation; // level data: played on reaching a landing
    eng::Ref<eng::SoundSource> audioSource;         // level data: plays soundInStation

    // Sets off or stops where it is.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}

    // Heads for destination_A, readies the sound, enables the seats.
    void onStart() override;
    // While sailing: moors at the target (and turns round), else one steer step towards it.
    void onFrame() override;

private:
    eng::SceneObject* switchTarget() const;
    void moor();
};
