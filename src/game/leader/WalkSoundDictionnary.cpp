/*
 * Names the footstep entry's two fields for its record registration.
 */
#include "game/leader/WalkSoundDictionnary.h"

ENG_RECORD(WalkSoundDictionnary, "WalkSoundDictionnary",
           r.field("clip", &WalkSoundDictionnary::clip).field("areaMask", &WalkSoundDictionnary::areaMask))
