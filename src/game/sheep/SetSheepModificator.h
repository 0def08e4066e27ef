#pragma once
// The base of modifier zones: a zone that puts a timed effect on what touches it. Nothing calls
// its operations yet; a level or a future zone kind may, by name.
//
// Operations: OnColliderEnter, OnColliderStay

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

class SetSheepModificator : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SetSheepModificator>& c);

    bool disableMySelfWhenTouchBySheep = false;    // level data: the zone's object goes off after one use
    bool resetEffectDurationWhenSheepStay = false; // level data: staying renews the effect
    float effectDuration = 2;                      // level data: "in seconds"; default 2

    // Applies the effect to the object of `oth`, then switches the zone's own object off if asked.
    void OnColliderEnter(eng::Collider* oth);
    // Applies the effect again when staying renews it.
    void OnColliderStay(eng::Collider* oth);

protected:
    virtual void SetEffect(eng::SceneObject* pObj) = 0;
};
