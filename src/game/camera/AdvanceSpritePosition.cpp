/*
 * Registers a depth offset and a list of sprite and order pairs as level data; the record
 * declaration describes one pair, the element type of the _spriteInChild list.
 */
#include "game/camera/AdvanceSpritePosition.h"

ENG_RECORD(AdvanceSpritePosition::SpriteOrderChild, "AdvanceSpritePosition.SpriteOrderChild",
           r.field("spriteRenderer", &AdvanceSpritePosition::SpriteOrderChild::spriteRenderer)
               .field("order", &AdvanceSpritePosition::SpriteOrderChild::order))

void AdvanceSpritePosition::describe(eng::ClassBuilder<AdvanceSpritePosition>& c) {
    c.field("offsetZ", &AdvanceSpritePosition::offsetZ, "depth offset, units; default 0");
    c.field("_spriteInChild", &AdvanceSpritePosition::_spriteInChild, "the children's sprites and orders");
}
ENG_REGISTER(AdvanceSpritePosition)
