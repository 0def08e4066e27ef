#pragma once
// A zone relay: every object tagged "Sheep" that enters this object's trigger zone sends the by-name
// message `actionName` to `target`, once per entering sheep. Other objects are ignored.

#include "engine/core/Registry.h"

class ActionOnSheepEnter : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ActionOnSheepEnter>& c);

    eng::Ref<eng::SceneObject> target; // level data: receives the message; default none
    std::string actionName;            // level data: the message; default ""

    void onTriggerEnter(eng::Collider& other) override;
};
