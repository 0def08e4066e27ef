/*
 * Moves the listed objects every frame and keeps, on the sheep itself, a count of the walkways
 * holding it. Entry lists the object and may raise nbAspiration; exit unlists it and lowers the
 * count through leave, which sets the sheep Waiting at zero. Disabling calls leave for the listed
 * objects as well.
 */
#include "game/sheep/Speedwalk.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/sheep/Sheep.h"

#include <algorithm>

void Speedwalk::describe(eng::ClassBuilder<Speedwalk>& c) {
    c.field("speed", &Speedwalk::speed, "carrying speed along the forward axis, units/s; default 1");
    c.state("objectsAffected", &Speedwalk::objectsAffected);
    c.op("ForceReleaseObject", &Speedwalk::ForceReleaseObject, {"pObj"});
}
ENG_REGISTER(Speedwalk)

void Speedwalk::onEnable() {
    objectsAffected.clear();
}

void Speedwalk::onFrame() {
    eng::Vec3 dir = object().forward();
    float len = glm::length(dir);
    // A zero-length axis would make the division below fail. Dividing by the length makes speed
    // true units per second: speed 2 over a 0.5 s frame moves 1 unit.
    if (len <= 0) return;
    eng::Vec3 step = dir / len * speed * time().frameTime;
    for (auto& r : objectsAffected)
        if (eng::SceneObject* o = r.get()) o->setPosition(o->position() + step);
}

void Speedwalk::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    objectsAffected.emplace_back(&o);
    Sheep* s = o.getComponent<Sheep>();
    // Aspiration is accepted too, so overlapping walkways add up: the count goes to 1, then 2, and
    // the first exit brings it back to 1 with the sheep still held.
    if (s && (s->st() == Sheep::Statut::Follow || s->st() == Sheep::Statut::Aspiration)) {
        s->setSt(Sheep::Statut::Aspiration);
        s->nbAspiration += 1;
    }
}

void Speedwalk::leave(eng::SceneObject& o) {
    Sheep* s = o.getComponent<Sheep>();
    if (!s) return;
    // Sheep that entered in another state were not counted, so the guard keeps the count from
    // going below zero.
    if (s->nbAspiration > 0) s->nbAspiration -= 1;
    if (s->nbAspiration == 0) s->setSt(Sheep::Statut::Waiting);
}

void Speedwalk::onTriggerExit(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    // An object already released through ForceReleaseObject is no longer listed, so leave is not
    // run for it here.
    if (o.compareTag("Sheep") && ForceReleaseObject(&o)) leave(o);
}

void Speedwalk::onDisable() {
    // The carried sheep are let go, though they stay listed until the next enabling.
    std::vector<eng::Ref<eng::SceneObject>> carried = objectsAffected;
    for (auto& r : carried)
        if (eng::SceneObject* o = r.get()) leave(*o);
}

bool Speedwalk::ForceReleaseObject(eng::SceneObject* pObj) {
    auto it = std::find_if(objectsAffected.begin(), objectsAffected.end(),
                           [pObj](const eng::Ref<eng::SceneObject>& r) { return r.get() == pObj; });
    if (it == objectsAffected.end()) return false;
    objectsAffected.erase(it);
    return true;
}
