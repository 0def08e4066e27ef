#include "game/level/LevelFinishGlobal.h"

#include <cstddef>

namespace {
LevelFinishGlobal* registry = nullptr;
}

LevelFinishGlobal& LevelFinishGlobal::st() {
    if (!registry) registry = new LevelFinishGlobal(); // lives until the process ends, by design
    return *registry;
}

void LevelFinishGlobal::FinishLevel(int32_t id) {
    // Level files are checked for 0..4 at load; a stray value must not write past the flags.
    if (id < 0 || id >= kLevels) return;
    lastLevel = id;
    isLevelFinish[std::size_t(id)] = true;
}

void LevelFinishGlobal::resetForTests() {
    LevelFinishGlobal& r = st();
    r.lastLevel = -1;
    r.isLevelFinish.fill(false);
}
