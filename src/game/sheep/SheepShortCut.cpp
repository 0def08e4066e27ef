/*
 * Forwards two named operations to one referenced sheep; while the reference is empty, each logs
 * an error and changes nothing.
 */
#include "game/sheep/SheepShortCut.h"

#include "engine/core/Engine.h"
#include "game/sheep/Sheep.h"

void SheepShortCut::describe(eng::ClassBuilder<SheepShortCut>& c) {
    c.field("sheep", &SheepShortCut::sheep, "the sheep it acts on");
    c.op("ApplyDelayWhool", &SheepShortCut::ApplyDelayWhool);
    c.op("SheepCanMoveAgain", &SheepShortCut::SheepCanMoveAgain);
}
ENG_REGISTER(SheepShortCut)

void SheepShortCut::ApplyDelayWhool() {
    if (Sheep* s = sheep.get())
        s->ApplyDelayWhool();
    else
        log().error("Can't find sheep of " + object().name());
}

void SheepShortCut::SheepCanMoveAgain() {
    Sheep* s = sheep.get();
    if (!s) {
        log().error("Can't find sheep of " + object().name());
        return;
    }
    using St = Sheep::Statut;
    // These three states are kept, so a late call cannot pull a sheep out of the chain or off its
    // vehicle; another state, such as Aspiration, becomes Waiting.
    if (s->st() != St::Waiting && s->st() != St::Follow && s->st() != St::Vehicule) s->setSt(St::Waiting);
}
