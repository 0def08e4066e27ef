#pragma once
// One named clip of a SoundBank.

#include "engine/audio/SoundClip.h"
#include "engine/core/Codec.h"

#include <memory>
#include <string>

struct myBank {
    std::string name;                     // what PlayAudio asks for (exact, case-sensitive)
    std::shared_ptr<eng::SoundClip> clip; // the sound
};

ENG_RECORD_TYPE(myBank)
