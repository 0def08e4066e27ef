/*
 * Only registers the type, which has no fields or behaviour.
 */
#include "game/input/NewBehaviourScript.h"

ENG_REGISTER(NewBehaviourScript)
