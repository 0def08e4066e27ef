#pragma once
// A tappable sound: a tap plays `clip` on the object's sound source, from its start, at a pitch drawn
// from [pitchMin, pitchMax]. The whistle also reads `clip` as the sheep's voice when it joins the chain.
//
// Operations: OnTouch, OnRelease, ForcePlaySound

#include "engine/audio/SoundSource.h"
#include "game/input/Touchable.h"

class PlayAudioTouch : public Touchable {
public:
    static void describe(eng::ClassBuilder<PlayAudioTouch>& c);

    std::shared_ptr<eng::SoundClip> clip; // level data: the sound; default none
    float pitchMin = 0.8f;                // level data: lowest pitch (1 = as recorded); default 0.8
    float pitchMax = 1.2f;                // level data: highest pitch; default 1.2
    eng::Ref<eng::SoundSource> pAudio;    // state: the sound source on this object, found at start

    // Finds the sound source.
    void onStart() override;
    // Puts clip on the sound source, draws the pitch and plays from the start.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}

private:
    // Plays as a tap would (through any override of OnTouch); reachable by name.
    void ForcePlaySound() { OnTouch(); }
};
