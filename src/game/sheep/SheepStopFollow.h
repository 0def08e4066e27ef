#pragma once
// A zone that takes sheep out of the chain: they stop and wait there.

#include "engine/core/Registry.h"

class SheepStopFollow : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SheepStopFollow>&) {}
    void onTriggerEnter(eng::Collider& other) override;
};
