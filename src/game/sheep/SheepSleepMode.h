#pragma once
// Puts far sheep to sleep: on every physics step, sheep farther than `distance` from `Aim` are
// switched off (hidden, out of the chain) and nearer ones switched on again, so only nearby sheep run.

#include "engine/core/Registry.h"

class Sheep;

class SheepSleepMode : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SheepSleepMode>& c);

    eng::Ref<eng::SceneObject> Aim;         // level data: the reference point (the shepherd, the camera)
    float distance = 20;                    // level data: waking radius, units; default 20
    std::vector<eng::Ref<Sheep>> allSheeps; // state: the sheep managed, found when created

    void onCreate() override;
    void onPhysicsStep() override;

private:
    void pass();
};
