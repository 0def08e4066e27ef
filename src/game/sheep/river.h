#pragma once
// A river zone: on every physics step, each waiting sheep in it drifts along the zone's forward axis
// at `speed`. Sheep doing anything else are not moved.

#include "engine/core/Registry.h"

class river : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<river>& c);

    float speed = 1; // level data: drift speed along the zone's forward axis, units/s; default 1

    void onTriggerStay(eng::Collider& other) override;
};
