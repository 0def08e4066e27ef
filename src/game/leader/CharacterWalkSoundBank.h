#pragma once
// Footsteps: PlayWalkSound() plays the clip of the ground under this object (a child of the
// character carrying a sound source), at a pitch varied a little each step so a walk never sounds
// mechanical. The walk animation calls it by name at each footfall.
//
// Operations: PlayWalkSound

#include "engine/audio/SoundSource.h"
#include "engine/core/Registry.h"
#include "game/leader/WalkSoundDictionnary.h"

#include <vector>

class CharacterWalkSoundBank : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<CharacterWalkSoundBank>& c);

    float pitchCoef = 0.2f;                        // level data: largest pitch change either way; default 0.2
    std::vector<WalkSoundDictionnary> dictionnary; // level data: clip per ground, searched in order
    eng::Ref<eng::SoundSource> audio;              // state: the source on this object, found at start

    // One footstep: the first entry whose mask is that of the mesh within 1 unit (0 with no mesh in
    // reach), at a pitch of 1 +- pitchCoef. No entry: an error line naming the mask, and no sound.
    void PlayWalkSound();

    void onStart() override;

    // How far below or around the source the ground is looked for, units.
    static constexpr float kGroundReach = 1;
};
