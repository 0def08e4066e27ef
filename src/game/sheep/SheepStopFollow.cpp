/*
 * On entry, calls ReleaseFollow on the object's Sheep component; objects without the tag or the
 * component are ignored.
 */
#include "game/sheep/SheepStopFollow.h"

#include "engine/physics/Collider.h"
#include "game/sheep/Sheep.h"

ENG_REGISTER(SheepStopFollow)

void SheepStopFollow::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    if (Sheep* s = o.getComponent<Sheep>()) s->ReleaseFollow();
}
