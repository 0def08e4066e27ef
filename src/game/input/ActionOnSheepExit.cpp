/*
 * Filters trigger exits by tag and forwards each match to the target as a by-name message.
 */
#include "game/input/ActionOnSheepExit.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void ActionOnSheepExit::describe(eng::ClassBuilder<ActionOnSheepExit>& c) {
    c.field("target", &ActionOnSheepExit::target, "object that receives the message");
    c.field("actionName", &ActionOnSheepExit::actionName, "message sent for each sheep");
}
ENG_REGISTER(ActionOnSheepExit)

void ActionOnSheepExit::onTriggerExit(eng::Collider& other) {
    // Tested before the target, so other objects never cause the error below, while every leaving
    // sheep does if the target is missing.
    if (!other.object().compareTag("Sheep")) return;
    if (eng::SceneObject* t = target.get())
        t->sendMessage(actionName);
    else
        log().error("Can't find target of ActionOnSheepExit on " + object().name());
}
