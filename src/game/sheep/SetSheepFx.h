#pragma once
// An effect zone: every sheep that enters it gets the timed effect `fx` for timeOfFx seconds (flames
// after a fire, drips after a shower); `toPlay` sounds at whatever enters.

#include "engine/audio/SoundClip.h"
#include "game/sheep/Sheep.h"

class SetSheepFx : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SetSheepFx>& c);

    float timeOfFx = 10;                        // level data: seconds the effect lasts; default 10
    std::shared_ptr<eng::SoundClip> toPlay;     // level data: played on entering; default none
    Sheep::FxEffect fx = Sheep::FxEffect::Fire; // level data: the effect; default Fire

    void onTriggerEnter(eng::Collider& other) override;
};
