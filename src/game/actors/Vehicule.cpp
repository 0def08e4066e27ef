/*
 * A sheep that enters a zone is matched to the nearest seat group with room and parented to a
 * seat, so it travels with whatever carries that seat; Escape undoes this and throws it off. Each
 * group's `_storages` matches its seat list index by index, while `nbSheep` decides whether the
 * group takes boarders and when its zones are switched. onStart has to run before boarding, since
 * it creates the slots and sets the owner that AddSheep passes to the sheep.
 */
#include "game/actors/Vehicule.h"

#include "engine/audio/Audio.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "game/sheep/Sheep.h"

ENG_RECORD(Vehicule::HotSpots, "Vehicule.HotSpots",
           r.field("trigger", &Vehicule::HotSpots::trigger)
               .field("hotspotSheepPosition", &Vehicule::HotSpots::hotspotSheepPosition)
               .field("outputForce", &Vehicule::HotSpots::outputForce)
               .field("_storages", &Vehicule::HotSpots::_storages)
               .field("currentVehicule", &Vehicule::HotSpots::currentVehicule)
               .field("nbSheep", &Vehicule::HotSpots::nbSheep))

void Vehicule::describe(eng::ClassBuilder<Vehicule>& c) {
    c.field("hotspots", &Vehicule::hotspots, "seat groups, in priority order for ties");
    c.field("soundSheepShouldPlayOnEnter", &Vehicule::soundSheepShouldPlayOnEnter,
            "played when a sheep boards");
    c.field("soundSheepShouldPlayInPosition", &Vehicule::soundSheepShouldPlayInPosition,
            "played when a sheep has hopped onto its seat");
    c.op("Escape", &Vehicule::Escape, {"pSh"});
    c.op("SheepInPlace", &Vehicule::SheepInPlace);
    c.op("alreadyMine", &Vehicule::alreadyMine, {"sheep"});
}
ENG_REGISTER(Vehicule)

// --- seat groups ---

float Vehicule::HotSpots::Distance(const eng::Vec3& pos) const {
    // Starting from kFar, a group without zones loses to one whose zone lies at an ordinary
    // distance. Boxes are measured, not exact shapes, so a point just outside a round zone can
    // still give 0.
    float best = kFar;
    for (const eng::Ref<eng::Collider>& t : trigger)
        if (const eng::Collider* c = t.get()) best = std::min(best, c->bounds().distance(pos));
    return best;
}

int32_t Vehicule::HotSpots::firstHotSportAvalaible() const {
    for (size_t i = 0; i < _storages.size(); ++i)
        if (!_storages[i]) return int32_t(i);
    return -1;
}

void Vehicule::HotSpots::AddSheep(Sheep& sheep) {
    const int32_t slot = firstHotSportAvalaible();
    // This test comes before anything changes: with both of 2 seats taken the slot is -1, and the
    // count, the body and the parent stay untouched.
    if (slot < 0 || size_t(slot) >= hotspotSheepPosition.size()) return;
    ++nbSheep;
    eng::SceneObject& o = sheep.object();
    if (eng::PhysicsBody* body = o.getComponent<eng::PhysicsBody>()) {
        body->setVelocity(eng::Vec3(0));
        body->setUseGravity(false);
    }
    // As a trigger, the rider's shape no longer passes the solid-shape test in onTriggerEnter, on
    // this vehicle or another.
    if (eng::Collider* shape = o.getComponent<eng::Collider>()) shape->setTrigger(true);
    o.setParent(hotspotSheepPosition[size_t(slot)].get(), true);
    sheep.setSt(Sheep::Statut::Vehicule);
    sheep.currentVehicule = currentVehicule.get();
    _storages[size_t(slot)] = &sheep;
    // With 3 seats, the third sheep brings nbSheep to 3 and switches the zones off.
    if (nbSheep >= int32_t(hotspotSheepPosition.size())) SetColliderEnable(false);
}

// The count is lowered without checking that the sheep sits here, so a caller must confirm it with
// itsMySheep first, as Escape does.
bool Vehicule::HotSpots::RemoveSheep(Sheep& sheep) {
    // Read before the count drops, to tell a full group from a partly filled one at the end: with
    // 3 seats, going from 3 to 2 switches the zones on again, while 2 to 1 leaves them as they
    // are.
    const bool hadRoom = enable();
    --nbSheep;
    eng::SceneObject& o = sheep.object();
    eng::PhysicsBody* body = o.getComponent<eng::PhysicsBody>();
    if (body) {
        body->setUseGravity(true);
        // Old motion is cleared so that the throw depends on the impulse alone.
        body->setVelocity(eng::Vec3(0));
    }
    o.setParent(nullptr, true);
    // Facing away from the landing: its forward axis points against the throw.
    if (!eng::sameVector(outputForce, eng::Vec3(0))) o.setRotation(eng::lookRotation(-outputForce));
    // An output force of (2, 1, 0) gives an impulse of (300, 150, 0).
    if (body) body->addForce(outputForce * kThrow, eng::ForceMode::Impulse);
    for (eng::Ref<Sheep>& s : _storages)
        if (s == &sheep) {
            s = nullptr;
            break;
        }
    if (!hadRoom && enable()) SetColliderEnable(true);
    return true;
}

bool Vehicule::HotSpots::itsMySheep(const Sheep& pSh) const {
    for (const eng::Ref<Sheep>& s : _storages)
        if (s == &pSh) return true;
    return false;
}

void Vehicule::HotSpots::SetColliderEnable(bool val) {
    for (eng::Ref<eng::Collider>& t : trigger)
        if (eng::Collider* c = t.get()) c->setEnabled(val);
}

// --- the vehicle ---

void Vehicule::onStart() {
    for (HotSpots& h : hotspots) {
        h.currentVehicule = this;
        h._storages.assign(h.hotspotSheepPosition.size(), nullptr);
    }
}

bool Vehicule::alreadyMine(const eng::SceneObject& sheep) const {
    for (const HotSpots& h : hotspots)
        for (const eng::Ref<Sheep>& s : h._storages)
            if (const Sheep* seated = s.get(); seated && &seated->object() == &sheep) return true;
    return false;
}

void Vehicule::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep") || other.isTrigger() || alreadyMine(o)) return;
    Sheep* sheep = o.getComponent<Sheep>();
    if (!sheep) return; // tagged, but not a sheep: nothing can sit down
    if (hotspots.empty()) {
        log().error("No hotspots on " + object().name());
        return;
    }
    float best = kFar;
    size_t chosen = 0;
    const eng::Vec3 at = o.position();
    for (size_t i = 0; i < hotspots.size(); ++i) {
        if (!hotspots[i].enable()) continue;
        const float d = hotspots[i].Distance(at);
        // The strict comparison keeps the earlier group on a tie: distances of 0.4, 0 and 0 choose
        // index 1.
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    hotspots[chosen].AddSheep(*sheep);
    if (soundSheepShouldPlayOnEnter)
        eng::Audio::playAt(scene(), soundSheepShouldPlayOnEnter, object().position());
    else
        log().error("There is no clip on soundSheepShouldPlayOnEnter !");
}

bool Vehicule::Escape(Sheep& pSh) {
    if (!enabled()) return false;
    // One match is enough, because onTriggerEnter turns away a sheep that is already seated in one
    // of the groups.
    for (HotSpots& h : hotspots)
        if (h.itsMySheep(pSh)) return h.RemoveSheep(pSh);
    return false;
}

void Vehicule::SheepInPlace() {
    log().info("TADA");
    if (soundSheepShouldPlayInPosition)
        eng::Audio::playAt(scene(), soundSheepShouldPlayInPosition, object().position());
}

void Vehicule::onDebugOverlay() {
    const double now = time().gameTime;
    // The line shows outputForce without the kThrow factor, so a force of length 2 is drawn 2
    // units long.
    for (const HotSpots& h : hotspots)
        for (const eng::Ref<eng::SceneObject>& seat : h.hotspotSheepPosition)
            if (const eng::SceneObject* s = seat.get())
                engine().debugDraw().line(s->position(), s->position() + h.outputForce, eng::colors::cyan, 0,
                                          now);
}
