#pragma once
// A train on an endless track: it heads for `_exit` all the time and, on reaching it, reappears at
// `_enter`. A tap starts or stops it; once per lap it halts by itself at its station `_hotspotStop`
// (with `soundInStation`). Every animated part listed in `animators` plays "Move" or "Stop" with it.
//
// Operations: OnTouch, OnRelease, inRange, AnimationOnAll

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundSource.h"
#include "game/input/Touchable.h"

class Locomotive : public Touchable {
public:
    static void describe(eng::ClassBuilder<Locomotive>& c);

    eng::Ref<eng::SceneObject> _hotspotStop; // level data: the station
    eng::Ref<eng::SceneObject> _exit;        // level data: end of the track, always the goal
    eng::Ref<eng::SceneObject> _enter;       // level data: start of the track, where a lap begins
    float dist = 0.5f; // level data: units within which _exit and the station are reached; default 0.5
    float speed = 2;   // level data: units/s; default 2
    std::vector<eng::Ref<eng::AnimationController>> animators; // level data: engine, wagons, wheels, smoke
    std::shared_ptr<eng::SoundClip> soundInStation;            // level data: played on halting at the station
    eng::Ref<eng::SoundSource> audioSource;                    // level data: plays soundInStation
    bool _isOn = false;                                        // state: running
    bool alreadyStop = false;                                  // state: halted at the station during this lap

    // Starts or stops the train (no sound).
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}

    // Puts soundInStation on the sound source, not looping.
    void onStart() override;
    // While running: the jump back at _exit, else the station halt, then one steer step towards _exit.
    void onFrame() override;

private:
    bool inRange(eng::SceneObject* targ) const;
    void AnimationOnAll(const std::string& anim);
};
