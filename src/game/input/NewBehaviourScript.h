#pragma once
// An empty behaviour that scenes may carry; nothing in the game reads it.

#include "engine/core/Registry.h"

class NewBehaviourScript : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<NewBehaviourScript>&) {}
};
