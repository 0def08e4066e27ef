#pragma once
// One entry of a footstep table: the clip heard on one kind of ground, told by its navigation area
// mask (one bit per area: 1 ordinary ground, 8 snow, 32 water, 64 mud).

#include "engine/audio/SoundClip.h"
#include "engine/core/Codec.h"

#include <cstdint>
#include <memory>

struct WalkSoundDictionnary {
    std::shared_ptr<eng::SoundClip> clip; // level data: the footstep on this ground; default none
    int32_t areaMask = 0;                 // level data: the ground's navigation area mask; default 0
};

ENG_RECORD_TYPE(WalkSoundDictionnary)
