#pragma once
// A zone relay: every object tagged "Sheep" that leaves this object's trigger zone sends the by-name
// message `actionName` to `target`, once per leaving sheep. Other objects are ignored.

#include "engine/core/Registry.h"

class ActionOnSheepExit : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ActionOnSheepExit>& c);

    eng::Ref<eng::SceneObject> target; // level data: receives the message; default none
    std::string actionName;            // level data: the message; default ""

    void onTriggerExit(eng::Collider& other) override;
};
