#pragma once
// A send-to zone (the way into a pen): a sheep that enters walks to a random point of the square of
// half-width `raduis` around `targetPosition`.

#include "engine/core/Registry.h"

class SheepGoToTarget : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SheepGoToTarget>& c);

    eng::Ref<eng::SceneObject> targetPosition; // level data: centre of the destination
    float raduis = 0; // level data: half-width of the random square, units; default 0

    void onTriggerEnter(eng::Collider& other) override;
};
