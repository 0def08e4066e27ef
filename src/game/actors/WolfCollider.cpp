/*
 * Looks up the Wolf on the parent once at start and hands it every trigger entry; without one,
 * entries are ignored.
 */
#include "game/actors/WolfCollider.h"

#include "game/actors/Wolf.h"

void WolfCollider::describe(eng::ClassBuilder<WolfCollider>& c) {
    c.state("wolf", &WolfCollider::wolf);
}
ENG_REGISTER(WolfCollider)

void WolfCollider::onStart() {
    eng::SceneObject* parent = object().parent();
    wolf = parent ? parent->getComponent<Wolf>() : nullptr;
}

void WolfCollider::onTriggerEnter(eng::Collider& other) {
    if (Wolf* w = wolf.get()) w->TriggerEntered(other);
}
