/*
 * Hands the zone's own position to Sheep::Escape when an object with the tag and a Sheep component
 * enters.
 */
#include "game/sheep/SheepEscape.h"

#include "engine/physics/Collider.h"
#include "game/sheep/Sheep.h"

ENG_REGISTER(SheepEscape)

void SheepEscape::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    if (Sheep* s = o.getComponent<Sheep>()) s->Escape(object().position(), true, true);
}
