#pragma once
// The wolf's detection zone: a trigger zone on a child of the wolf that tells the Wolf on its parent
// about everything that enters it.

#include "engine/core/Registry.h"

class Wolf;

class WolfCollider : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<WolfCollider>& c);

    eng::Ref<Wolf> wolf; // the Wolf on the parent, found at start

    void onStart() override;
    void onTriggerEnter(eng::Collider& other) override;
};
