/*
 * Clears only the last-won mark; the per-level win flags stay.
 */
#include "game/level/ResetLevelFinish.h"

#include "game/level/LevelFinishGlobal.h"

ENG_REGISTER(ResetLevelFinish)

void ResetLevelFinish::onStart() {
    LevelFinishGlobal::st().ResetLastFinish();
}
