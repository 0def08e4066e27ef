#pragma once
// Forgets which level was won last when it starts (the celebration shows only once).

#include "engine/core/Registry.h"

class ResetLevelFinish : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ResetLevelFinish>&) {}
    void onStart() override;
};
