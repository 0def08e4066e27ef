/*
 * Answers a sheep's entry with a GoToPosition order, its destination drawn afresh each time.
 */
#include "game/sheep/SheepGoToTarget.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/sheep/Sheep.h"

void SheepGoToTarget::describe(eng::ClassBuilder<SheepGoToTarget>& c) {
    c.field("targetPosition", &SheepGoToTarget::targetPosition, "centre of the destination");
    c.field("raduis", &SheepGoToTarget::raduis,
            "half-width of the random square around it, units; default 0");
}
ENG_REGISTER(SheepGoToTarget)

void SheepGoToTarget::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    Sheep* s = o.getComponent<Sheep>();
    // A sheep already in GoToEnclos or Enclos is left alone, so entering again does not draw it a
    // new point.
    if (!s || s->st() == Sheep::Statut::GoToEnclos || s->st() == Sheep::Statut::Enclos) return;
    eng::SceneObject* t = targetPosition.get();
    if (!t) {
        log().error("Can't find targetPosition of " + object().name());
        return;
    }
    // The axes are drawn separately: with raduis 2 and a centre at x 10, x falls between 8 and 12.
    // Height is not passed on.
    float rx = random().range(-raduis, raduis);
    float rz = random().range(-raduis, raduis);
    eng::Vec3 p = t->position();
    s->GoToPosition({p.x + rx, p.z + rz});
}
