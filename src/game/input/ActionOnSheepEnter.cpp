/*
 * Filters trigger entries by tag and forwards each match to the target as a by-name message.
 */
#include "game/input/ActionOnSheepEnter.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void ActionOnSheepEnter::describe(eng::ClassBuilder<ActionOnSheepEnter>& c) {
    c.field("target", &ActionOnSheepEnter::target, "object that receives the message");
    c.field("actionName", &ActionOnSheepEnter::actionName, "message sent for each sheep");
}
ENG_REGISTER(ActionOnSheepEnter)

void ActionOnSheepEnter::onTriggerEnter(eng::Collider& other) {
    // Tested before the target, so other objects never cause the error below, while every entering
    // sheep does if the target is missing.
    if (!other.object().compareTag("Sheep")) return;
    if (eng::SceneObject* t = target.get())
        t->sendMessage(actionName);
    else
        log().error("Can't find target of ActionOnSheepEnter on " + object().name());
}
