/*
 * Links the pens of a level to one victory and counts their reports. onStart collects the pens and
 * sets itself as their manager; each pen then calls Finish when it fills up.
 */
#include "game/level/VictoryManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/level/EnclosManager.h"
#include "game/level/LevelFinishGlobal.h"

void VictoryManager::describe(eng::ClassBuilder<VictoryManager>& c) {
    c.field("target", &VictoryManager::target, "victory object shown when every pen is full");
    c.field("currentLevel", &VictoryManager::currentLevel, "index of this level in the record of wins, 0..4");
    c.state("enclos", &VictoryManager::enclos);
    c.state("dispo", &VictoryManager::dispo);
    c.op("Finish", &VictoryManager::Finish);
    c.validate([](const VictoryManager& v) -> std::string {
        if (v.currentLevel < 0 || v.currentLevel >= LevelFinishGlobal::kLevels)
            return "currentLevel must be 0 to 4, got " + std::to_string(v.currentLevel);
        return {};
    });
}
ENG_REGISTER(VictoryManager)

void VictoryManager::onStart() {
    enclos.clear();
    scene().forEachObject([this](eng::SceneObject& o) {
        // A pen that is inactive at start is left out of the total, so victory does not wait for
        // it.
        if (!o.activeInHierarchy()) return;
        for (EnclosManager* e : o.getComponents<EnclosManager>()) {
            enclos.emplace_back(e);
            e->manager = this;
        }
    });
}

void VictoryManager::Finish() {
    LevelFinishGlobal::st().FinishLevel(currentLevel);
    ++dispo;
    // Counts reports, not distinct pens, so each pen must report just once. With 3 pens, the first
    // two reports return here and the third shows the target.
    if (dispo != int32_t(enclos.size())) return;
    log().info("Victory in " + scene().name());
    if (eng::SceneObject* t = target.get()) t->setActive(true);
}
