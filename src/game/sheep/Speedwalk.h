#pragma once
// A moving walkway: carries everything tagged "Sheep" that is on it along its forward axis; a sheep
// taken from the chain is held (its aspiration count) until it leaves.
//
// Operations: ForceReleaseObject

#include "engine/core/Registry.h"

class Speedwalk : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<Speedwalk>& c);

    float speed = 1; // level data: units/s along the forward axis; default 1
    std::vector<eng::Ref<eng::SceneObject>> objectsAffected; // state: carried objects, in order of entry

    // Stops carrying `pObj` (its first entry): true when it was carried.
    bool ForceReleaseObject(eng::SceneObject* pObj);

    void onEnable() override;
    void onFrame() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onDisable() override;

private:
    static void leave(eng::SceneObject& o);
};
