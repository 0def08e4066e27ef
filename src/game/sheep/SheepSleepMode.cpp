/*
 * Switches sheep on and off by their distance to Aim. The list is gathered once, in onCreate, from
 * objects active at that moment, and the same pass then runs at once and on every physics step.
 * Without an Aim, no sheep changes.
 */
#include "game/sheep/SheepSleepMode.h"

#include "engine/core/Scene.h"
#include "game/sheep/Sheep.h"

void SheepSleepMode::describe(eng::ClassBuilder<SheepSleepMode>& c) {
    c.field("Aim", &SheepSleepMode::Aim, "reference object");
    c.field("distance", &SheepSleepMode::distance, "waking radius, units; default 20");
    c.state("allSheeps", &SheepSleepMode::allSheeps);
}
ENG_REGISTER(SheepSleepMode)

void SheepSleepMode::onCreate() {
    allSheeps.clear();
    scene().forEachObject([this](eng::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (Sheep* s : o.getComponents<Sheep>())
            allSheeps.emplace_back(s);
    });
    pass();
}

void SheepSleepMode::onPhysicsStep() {
    pass();
}

void SheepSleepMode::pass() {
    eng::SceneObject* aim = Aim.get();
    if (!aim) return;
    eng::Vec3 centre = aim->position();
    for (size_t i = 0; i < allSheeps.size(); ++i) {
        Sheep* s = allSheeps[i].get();
        if (!s) {
            // Sheep that are gone are dropped one per pass.
            allSheeps.erase(allSheeps.begin() + long(i));
            // The erase moved the later entries down, so the pass ends here and they are checked
            // on the next one.
            return;
        }
        float d = glm::distance(centre, s->object().position());
        bool riding = s->st() == Sheep::Statut::Vehicule;
        // Both tests are strict: with distance 20, a sheep at exactly 20 stays as it is.
        if (d < distance && !s->enabled()) {
            // A sleeping sheep that has a currentVehicule wakes only if its state is already
            // Vehicule.
            if (riding || !s->currentVehicule) s->setEnabled(true);
        } else if (d > distance && s->enabled() && !riding) {
            s->setEnabled(false);
        }
    }
}
