/*
 * Pushes sheep in the Waiting state for as long as they stay in the zone; with a unit-length axis,
 * speed 2 over a 0.02 s step gives 0.04 units.
 */
#include "game/sheep/river.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/sheep/Sheep.h"

void river::describe(eng::ClassBuilder<river>& c) {
    c.field("speed", &river::speed, "units/s along the zone's forward axis; default 1");
}
ENG_REGISTER(river)

void river::onTriggerStay(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    Sheep* sheep = o.getComponent<Sheep>();
    if (sheep && sheep->st() == Sheep::Statut::Waiting)
        o.translate(object().forward() * (speed * time().deltaTime()));
}
