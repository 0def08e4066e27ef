#pragma once
// A windmill: a tap starts or stops it. Running, its wings speed up smoothly to `targetSpeed` and a
// looping sound plays; stopped, the sound ends at once and the wings slow down smoothly to rest.
// Speeds are degrees per frame, so the spin follows the frame rate.
// Operations: OnTouch, OnRelease

#include "engine/audio/SoundSource.h"
#include "game/input/Touchable.h"

class windmill : public Touchable {
public:
    static void describe(eng::ClassBuilder<windmill>& c);

    eng::Ref<eng::SceneObject> wings;               // level data: the part that turns; default none
    std::shared_ptr<eng::SoundClip> wingsSoundClip; // level data: the running sound; default none
    eng::Ref<eng::SoundSource> audioSource;         // level data: plays it; default none
    float targetSpeed = 0;                          // level data: running speed, degrees per frame; default 0
    float accelerationCoef = 0;                     // level data: blend per frame towards the wanted speed,
                                                    // clamped to [0, 1]; default 0
    bool isOn = false;                              // state: the windmill runs
    float currentSpeed = 0;                         // state: degrees per frame

    // Puts the sound on the source, looping.
    void onStart() override;
    // Eases the speed and turns the wings.
    void onFrame() override;
    // Starts or stops it.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}

private:
    void turnWings();
};
