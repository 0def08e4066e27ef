#pragma once
// A bank of named sounds: PlayAudio(name), sent by animations or other behaviours, plays the first
// clip of that name on the object's sound source. An unknown name plays nothing.
// Operations: PlayAudio

#include "engine/audio/SoundSource.h"
#include "engine/core/Registry.h"
#include "game/toys/myBank.h"

#include <vector>

class SoundBank : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SoundBank>& c);

    std::vector<myBank> bank;               // level data: the named clips, in order
    eng::Ref<eng::SoundSource> audioSource; // state: the sound source on this object, found at start

    void onStart() override;
    // Plays the first record named `name`.
    void PlayAudio(std::string name);
};
