#pragma once
// A relay for the level's animations (a passage a sheep goes through): applies the sheep's pending
// wool, or lets it move again.
//
// Operations: ApplyDelayWhool, SheepCanMoveAgain

#include "engine/core/Registry.h"

class Sheep;

class SheepShortCut : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SheepShortCut>& c);

    eng::Ref<Sheep> sheep; // level data: the one sheep it acts on

    // The sheep's pending wool is applied (see Sheep::ApplyDelayWhool).
    void ApplyDelayWhool();
    // Unless the sheep is Waiting, following or riding, it is set Waiting.
    void SheepCanMoveAgain();
};
