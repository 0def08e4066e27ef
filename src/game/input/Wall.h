#pragma once
// A marker that scenes may carry; nothing in the game reads it.

#include "engine/core/Registry.h"

namespace StudioWemble::Woolvale {
class Wall : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<Wall>&) {}
};
} // namespace StudioWemble::Woolvale
