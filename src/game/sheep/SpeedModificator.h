#pragma once
// A speed modifier zone. What it should do to a sheep is still open: its effect does nothing, and
// the sheep's own speed reduction (Sheep::SpeedReduce) is what it would switch on.
//
// Operations: OnColliderEnter, OnColliderStay

#include "game/sheep/SetSheepModificator.h"

class SpeedModificator : public SetSheepModificator {
public:
    static void describe(eng::ClassBuilder<SpeedModificator>& c);

    float speedModificator = 50; // level data: "in %"; default 50

protected:
    void SetEffect(eng::SceneObject* pObj) override;
};
