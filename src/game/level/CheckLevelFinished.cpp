/*
 * Turns the record of won levels into visible objects once, at start. The position in each list is
 * the level index, so the order of the level data decides which object stands for which level.
 * Both lists are switched on or off explicitly, whatever state the scene gave them.
 */
#include "game/level/CheckLevelFinished.h"

#include "game/level/LevelFinishGlobal.h"

void CheckLevelFinished::describe(eng::ClassBuilder<CheckLevelFinished>& c) {
    // Runs before IsGameFinish, which reads the markers this one switches.
    c.order(-50);
    c.field("_sheeps", &CheckLevelFinished::_sheeps,
            "marker per level index 0..4, shown once that level is won");
    c.field("_fx", &CheckLevelFinished::_fx, "celebration per level index, shown for the level won last");
    c.validate([](const CheckLevelFinished& c) -> std::string {
        if (c._sheeps.size() > size_t(LevelFinishGlobal::kLevels))
            return "_sheeps holds " + std::to_string(c._sheeps.size()) +
                   " markers, at most 5 (one per level)";
        return {};
    });
}
ENG_REGISTER(CheckLevelFinished)

void CheckLevelFinished::onStart() {
    LevelFinishGlobal& reg = LevelFinishGlobal::st();
    for (size_t i = 0; i < _sheeps.size(); ++i)
        if (eng::SceneObject* o = _sheeps[i].get())
            o->setActive(i < reg.isLevelFinish.size() && reg.isLevelFinish[i]);
    for (size_t i = 0; i < _fx.size(); ++i)
        if (eng::SceneObject* o = _fx[i].get()) o->setActive(int32_t(i) == reg.lastLevel);
}
