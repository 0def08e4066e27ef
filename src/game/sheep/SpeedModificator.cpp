/*
 * Registers the zone with its base's description plus speedModificator; the SetEffect override
 * leaves the object it gets untouched.
 */
#include "game/sheep/SpeedModificator.h"

void SpeedModificator::describe(eng::ClassBuilder<SpeedModificator>& c) {
    c.base<SetSheepModificator>();
    c.field("speedModificator", &SpeedModificator::speedModificator, "in %; default 50");
}
ENG_REGISTER(SpeedModificator)

void SpeedModificator::SetEffect(eng::SceneObject*) {}
