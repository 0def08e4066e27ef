/*
 * Passes contacts on to SetEffect, which each derived zone supplies. Entering applies the effect
 * once and can then switch the zone off; staying applies it again only when the level data asks
 * for that. effectDuration is only stored here, for SetEffect to use.
 */
#include "game/sheep/SetSheepModificator.h"

void SetSheepModificator::describe(eng::ClassBuilder<SetSheepModificator>& c) {
    c.field("disableMySelfWhenTouchBySheep", &SetSheepModificator::disableMySelfWhenTouchBySheep,
            "the zone's object goes off after one use; default false");
    c.field("resetEffectDurationWhenSheepStay", &SetSheepModificator::resetEffectDurationWhenSheepStay,
            "staying renews the effect; default false");
    c.field("effectDuration", &SetSheepModificator::effectDuration, "in seconds; default 2");
    c.op("OnColliderEnter", &SetSheepModificator::OnColliderEnter, {"oth"});
    c.op("OnColliderStay", &SetSheepModificator::OnColliderStay, {"oth"});
}
ENG_REGISTER(SetSheepModificator)

void SetSheepModificator::OnColliderEnter(eng::Collider* oth) {
    if (oth) SetEffect(&oth->object());
    // Comes last, so the effect is applied while the zone is still active. It does not depend on
    // `oth`: a null collider skips the effect but still switches the zone off.
    if (disableMySelfWhenTouchBySheep) object().setActive(false);
}

void SetSheepModificator::OnColliderStay(eng::Collider* oth) {
    if (oth && resetEffectDurationWhenSheepStay) SetEffect(&oth->object());
}
