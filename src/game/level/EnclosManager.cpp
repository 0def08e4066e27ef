/*
 * Counts sheep into a pen as they leave the gate's trigger zone and reports once the pen is full.
 * onTriggerExit filters by tag and fullness, then SheepExit decides by position whether the sheep
 * went in, updates the count and icons, and calls the VictoryManager at capacity. mySheep guards
 * against counting a sheep twice, and nbSheep starts from its size.
 */
#include "game/level/EnclosManager.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/level/LevelFinishGlobal.h"
#include "game/level/VictoryManager.h"

#include <algorithm>

void EnclosManager::describe(eng::ClassBuilder<EnclosManager>& c) {
    c.field("on", &EnclosManager::on, "icon sprite of a counted place");
    c.field("off", &EnclosManager::off, "icon sprite of an empty place");
    c.field("sprites", &EnclosManager::sprites, "the ten counter icon renderers, in place order");
    c.field("max", &EnclosManager::max, "capacity, sheep; default 10");
    c.field("animator", &EnclosManager::animator, "the pen's animation controller");
    c.field("animationToPlayWhenFull", &EnclosManager::animationToPlayWhenFull, "state played when full");
    c.field("animationToPlayWhenSheepEnter", &EnclosManager::animationToPlayWhenSheepEnter,
            "state restarted for each counted sheep");
    c.state("manager", &EnclosManager::manager);
    c.field("mySheep", &EnclosManager::mySheep, "sheep already in the pen");
    c.state("nbSheep", &EnclosManager::nbSheep);
    c.validate([](const EnclosManager& e) -> std::string {
        if (e.sprites.size() < kIcons)
            return "sprites holds " + std::to_string(e.sprites.size()) +
                   " icon renderers, expected at least 10";
        if (e.max < 1) return "max must be 1 or more, got " + std::to_string(e.max);
        return {};
    });
    c.op("SheepExit", &EnclosManager::SheepExit, {"sheep"});
    c.op("UpdateSprite", &EnclosManager::UpdateSprite);
}
ENG_REGISTER(EnclosManager)

void EnclosManager::onStart() {
    LevelFinishGlobal::st().ResetLastFinish();
    nbSheep = int32_t(mySheep.size());
    UpdateSprite();
    // The VictoryManager may already have set this link in its own onStart; the search covers the
    // other start order. The inner test keeps the first one found.
    if (!manager) {
        scene().forEachObject([this](eng::SceneObject& o) {
            if (!manager)
                if (auto* v = o.getComponent<VictoryManager>()) manager = v;
        });
    }
}

void EnclosManager::onTriggerExit(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    // Once full, leaving sheep are ignored.
    if (o.compareTag("Sheep") && nbSheep != max) SheepExit(o);
}

void EnclosManager::SheepExit(eng::SceneObject& sheepObject) {
    Sheep* sheep = sheepObject.getComponent<Sheep>();
    if (!sheep) return;
    bool counted = std::any_of(mySheep.begin(), mySheep.end(),
                               [sheep](const eng::Ref<Sheep>& s) { return s.get() == sheep; });
    // The inside of a pen is the side of greater world z.
    if (sheepObject.position().z > object().position().z && !counted) {
        ++nbSheep;
        mySheep.emplace_back(sheep);
        sheep->setSt(Sheep::Statut::Enclos);
        if (eng::AnimationController* a = animator.get()) a->play(animationToPlayWhenSheepEnter, 0, 0.0f);
    }
    UpdateSprite();
    // With max at 10, the sheep that raises the count from 9 to 10 triggers the report.
    if (nbSheep == max) {
        log().info(object().name() + " is full");
        if (eng::AnimationController* a = animator.get()) a->play(animationToPlayWhenFull);
        if (VictoryManager* v = manager.get())
            v->Finish();
        else
            log().error("Can't find VictoryManager for " + object().name());
    }
}

void EnclosManager::UpdateSprite() {
    // With nbSheep at 3, icons 0 to 2 show on and 3 to 9 show off. Sheep beyond the tenth have no
    // icon.
    for (size_t i = 0; i < kIcons && i < sprites.size(); ++i)
        if (eng::SpriteRenderer* r = sprites[i].get()) r->setSprite(int32_t(i) < nbSheep ? on : off);
}
