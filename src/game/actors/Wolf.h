#pragma once
// The wolf: waits off stage, walks to one of its hiding places and lies in wait there. A sheep that
// walks into its detection zone (a WolfCollider on a child) is chased, grabbed on contact and carried
// off to the escape point on the wolf's back; there it is eaten and the barn is asked for another sheep
// of its kind. A tap scares the wolf off at any moment: it drops what it carries and runs to the escape
// point. After every escape it stays away for delayBetweenActivation seconds.
//
// The carried sheep rides in its state Vehicule, parented to the carry point, with no vehicle of its
// own (a tap on it does nothing); the wolf lets it go itself.
//
// What its object carries (level data): a navigation agent, a sound source, a solid collider and a
// physics body (so contacts are reported), and a child with the detection trigger zone and a
// WolfCollider. Its animation controller needs the states "Walk", "Waiting", "Chase", "Carry" and
// "Touch"; the sheep's needs the bool "Catch" and the states "Catch" and "Static".
//
// Operations: Gohide, PlayClip, TriggerEntered, CarrySheep, OnTouch, OnRelease

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/nav/NavAgent.h"
#include "game/input/Touchable.h"
#include "game/sheep/Sheep.h"

class Wolf : public Touchable {
public:
    // What the wolf is doing.
    enum class Status : int32_t {
        Away = 0,             // off stage, waiting for nextActivation
        GoToHide = 1,         // walking to a hiding place
        Hiding = 2,           // lying in wait at the hiding place
        GoTakeASheep = 3,     // chasing its target
        RunAwayWithSheep = 4, // running to the escape point with a sheep
        RunAwayAlone = 5,     // running to the escape point without one
    };

    static void describe(eng::ClassBuilder<Wolf>& c);
    // Closer than this (units) to its destination, the wolf has arrived.
    static constexpr float kArrived = 0.1f;

    Status _st = Status::Away;
    std::vector<eng::Ref<eng::SceneObject>> hotspotHide; // level data: the hiding places, one or more
    eng::Ref<eng::AnimationController> _animator;        // level data: the wolf model's controller
    eng::Ref<eng::SceneObject> escapePosition;           // level data: the escape point
    eng::Ref<eng::SceneObject> sheepHotSpotOnWolf;       // level data: the carry point, below the wolf
    eng::Ref<Sheep> mySheep;                             // the sheep carried, or none
    eng::Ref<Sheep> target;                              // the sheep chased, or none
    eng::Ref<eng::NavAgent> me;                          // the agent on the wolf's object
    double nextActivation = 0;                           // game time after which an Away wolf sets out
    float normalSpeed = 3;             // level data: units/s hiding, chasing and carrying; default 3
    float escapeSpeed = 6;             // level data: units/s after a tap; default 6
    float delayBetweenActivation = 10; // level data: seconds away after each escape; default 10
    std::shared_ptr<eng::SoundClip> EnterInScene; // level data: sets out to hide
    std::shared_ptr<eng::SoundClip> Hiding;       // level data: reaches its hiding place
    std::shared_ptr<eng::SoundClip> SpotingSheep; // level data: a sheep enters the zone while hiding
    std::shared_ptr<eng::SoundClip> CatchSheep;   // level data: grabs a sheep
    std::shared_ptr<eng::SoundClip> isTouch;      // level data: tapped
    std::shared_ptr<eng::SoundClip> eatSheep;     // level data: reaches the escape point with a sheep
    eng::Ref<eng::SoundSource> myAudioSource;     // the sound source on the wolf's object

    // Something entered the detection zone (WolfCollider calls it): a sheep seen while hiding is chased,
    // unless it is out of reach (sucked up, riding, going into or in a pen).
    void TriggerEntered(eng::Collider& other);
    // Grabs `sheep` (not a disabled one) and runs off with it.
    void CarrySheep(Sheep* sheep);
    // A tap: drops the carried sheep, if any, and runs to the escape point at escapeSpeed.
    void OnTouch() override;
    // Does nothing: the wolf answers presses only.
    void OnRelease() override {}

    // The states a wolf leaves alone.
    static bool isProtected(Sheep::Statut st);

    void onStart() override;
    void onFrame() override;
    void onContactBegin(const eng::Contact& c) override;

private:
    void Gohide();
    void PlayClip(std::shared_ptr<eng::SoundClip> clip);
    bool arrived() const;
    void play(const char* state);
    void runTo(eng::SceneObject* point);
    void letGo(Sheep& sheep);
};
