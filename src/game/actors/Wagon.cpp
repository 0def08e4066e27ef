/*
 * Holds an object at a constant offset from another: with follow at x 10 and the wagon at 7, diff
 * is 3, and each late frame places the wagon 3 behind again.
 */
#include "game/actors/Wagon.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void Wagon::describe(eng::ClassBuilder<Wagon>& c) {
    c.field("follow", &Wagon::follow, "what the wagon trails");
    c.state("diff", &Wagon::diff, "follow's position minus the wagon's at start");
}
ENG_REGISTER(Wagon)

void Wagon::onStart() {
    if (eng::SceneObject* f = follow.get())
        diff = f->position() - object().position();
    else
        log().error("Can't find what " + object().name() + " follows");
}

void Wagon::onLateFrame() {
    if (eng::SceneObject* f = follow.get()) object().setPosition(f->position() - diff);
}
