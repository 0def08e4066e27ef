#pragma once
// Level data for ordering the sprites of an object's children by depth. Scenes carry it, but it
// changes nothing: the orders are set by SpritePosition on each sprite.

#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

#include <cstdint>
#include <vector>

class AdvanceSpritePosition : public eng::Behaviour {
public:
    struct SpriteOrderChild {
        eng::Ref<eng::SpriteRenderer> spriteRenderer; // a child's sprite; default none
        int32_t order = 0;                            // its drawing order; default 0
    };
    static void describe(eng::ClassBuilder<AdvanceSpritePosition>& c);

    // --- level data ---
    float offsetZ = 0;                            // depth offset, units; default 0
    std::vector<SpriteOrderChild> _spriteInChild; // the children's sprites; default none
};

ENG_RECORD_TYPE(AdvanceSpritePosition::SpriteOrderChild)
