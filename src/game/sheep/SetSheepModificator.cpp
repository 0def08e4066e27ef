#include "game/sheep/SetSheepModificator.h"

void SetSheepModificator::describe(eng::ClassBuilder<SetSheepModificator>& c) {
    c.field("disableMySelfWhenTouchBySheep", &SetSheepModificator::disableMySelfWhenTouchBySheep,
            "the zone's object goes off after one use; default false");
    c.field("resetEffectDurationWhenSheepStay", &SetSheepModificator::resetEffectDurationWhenSheepStay,
            "staying renews the effect; default false");
    c.field("effectDuration", &SetSheepModificator::effectDuration, "in seconds; default 2");
    c.op("OnColliderEnter", &SetSheepModificator::OnColliderEnter);
    c.op("OnColliderStay", &SetSheepModificator::OnColliderStay);
}
ENG_REGISTER(SetSheepModificator)

void SetSheepModificator::OnColliderEnter(eng::SceneObject* oth) {
    SetEffect(oth);
    if (disableMySelfWhenTouchBySheep) object().setActive(false);
}

void SetSheepModificator::OnColliderStay(eng::SceneObject* oth) {
    if (resetEffectDurationWhenSheepStay) SetEffect(oth);
}
