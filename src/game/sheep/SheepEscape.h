#pragma once
// A frightening zone: a sheep that enters jumps, bleats in fright and runs away from the zone.

#include "engine/core/Registry.h"

class SheepEscape : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SheepEscape>&) {}
    void onTriggerEnter(eng::Collider& other) override;
};
