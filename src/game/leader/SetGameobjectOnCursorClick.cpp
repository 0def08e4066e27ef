/*
 * Polls for a pointer press each frame, casts a ray from it and passes a floor hit to
 * MoveToPosition, which moves the chosen object and may message its first child. The floor layer
 * is resolved from its name once, in onStart, so changing layersInclude later has no effect on the
 * hit test.
 */
#include "game/leader/SetGameobjectOnCursorClick.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/input/PointerRay.h"

void SetGameobjectOnCursorClick::describe(eng::ClassBuilder<SetGameobjectOnCursorClick>& c) {
    c.field("ObjectToPosition", &SetGameobjectOnCursorClick::ObjectToPosition, "object moved to the tap");
    c.field("CallFunctionOnObjectWhenMove", &SetGameobjectOnCursorClick::CallFunctionOnObjectWhenMove,
            "message its first child after moving; default false");
    c.field("functionToCall", &SetGameobjectOnCursorClick::functionToCall, "that message");
    c.field("layersInclude", &SetGameobjectOnCursorClick::layersInclude, "name of the floor layer");
    c.state("maskFloor", &SetGameobjectOnCursorClick::maskFloor, "index of the floor layer");
    c.op("MoveToPosition", &SetGameobjectOnCursorClick::MoveToPosition, {"destination"});
    c.op("MouseDown", &SetGameobjectOnCursorClick::MouseDown);
}
ENG_REGISTER(SetGameobjectOnCursorClick)

void SetGameobjectOnCursorClick::onStart() {
    maskFloor = engine().settings().layer(layersInclude);
}

void SetGameobjectOnCursorClick::onFrame() {
    if (engine().input().pointerPressed()) MouseDown();
}

void SetGameobjectOnCursorClick::MouseDown() {
    // Uses the position recorded for the press, not the pointer's current one. A nearer object on
    // another layer blocks the floor behind it.
    std::optional<PointerHit> hit = castPointerRay(*this, engine().input().pressPosition(), kRayLength);
    if (hit && hit->object->layer() == maskFloor) MoveToPosition(hit->point);
}

void SetGameobjectOnCursorClick::MoveToPosition(eng::Vec3 destination) {
    eng::SceneObject* o = ObjectToPosition.get();
    if (!o) return;
    o->setPosition(destination);
    if (!CallFunctionOnObjectWhenMove) return;
    // The message goes out after the move, so a receiver that reads its position sees the new
    // place.
    if (o->childCount() > 0)
        o->child(0)->sendMessage(functionToCall);
    else
        log().error("Can't find a child of " + o->name() + " to send " + functionToCall + " to");
}
