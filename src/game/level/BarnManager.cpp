/*
 * Keeps waiting sheep as indexes into the template list and turns the oldest index into a real
 * sheep once a display spot is free. AddSheep and onStart append to the queue and call PushSheep,
 * which creates the sheep; OnOpen takes the sheep off spot 0, shifts the others forward and
 * refills from the queue. A spot counts as taken when it has a child, so parent links are the
 * record of who stands where. onFrame closes the distance that a shift leaves.
 */
#include "game/level/BarnManager.h"

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

#include <algorithm>

namespace {

// Where a released sheep appears, from the barn's origin in world axes: above the door, in front of it.
const eng::Vec3 kDoorstep{0, 2, -1.5f};
// How fast a held sheep walks up to the spot it was moved to, units/s.
constexpr float kShuffleSpeed = 1.5f;

} // namespace

void BarnManager::describe(eng::ClassBuilder<BarnManager>& c) {
    c.state("nbSheep", &BarnManager::nbSheep, "sheep held, shown and waiting");
    c.field("hotSpots", &BarnManager::hotSpots, "the three display spots, front (released first) first");
    c.field("sheepPrefabs", &BarnManager::sheepPrefabs,
            "sheep templates; a template's object name is its kind");
    c.field("sheepEjection", &BarnManager::sheepEjection,
            "push of a released sheep, units/s² over one physics step (mass ignored); default 0");
    c.state("_futureSheeps", &BarnManager::_futureSheeps,
            "template indexes of the waiting sheep, oldest first");
    c.op("AddSheep", &BarnManager::AddSheep);
    c.op("OnOpen", &BarnManager::OnOpen);
    c.op("PushSheep", &BarnManager::PushSheep);
    c.validate([](const BarnManager& b) -> std::string {
        if (b.sheepPrefabs.empty()) return "sheepPrefabs: expected at least one sheep template";
        for (size_t i = 0; i < b.sheepPrefabs.size(); ++i)
            if (!b.sheepPrefabs[i])
                return "sheepPrefabs[" + std::to_string(i) + "]: expected a sheep template";
        if (b.hotSpots.size() != kSpots)
            return "hotSpots holds " + std::to_string(b.hotSpots.size()) +
                   " display spots, expected exactly 3";
        for (size_t i = 0; i < b.hotSpots.size(); ++i)
            if (!b.hotSpots[i]) return "hotSpots[" + std::to_string(i) + "]: expected a scene object";
        return {};
    });
}
ENG_REGISTER(BarnManager)

std::string BarnManager::kindOf(const eng::Template& t) {
    // The object's own name wins because instances are named after it; the template's name is the
    // fallback when the data has no such string.
    if (t.object.is_object() && t.object.contains("name") && t.object["name"].is_string())
        return t.object["name"].get<std::string>();
    return t.name;
}

// "Kind (2)" is cut at the space and "Kind(Clone)" at the bracket, both giving "Kind". The result
// never holds a space, so a template whose name has one cannot be matched by AddSheep.
std::string BarnManager::cutName(const std::string& name) {
    if (size_t space = name.find(' '); space != std::string::npos) return name.substr(0, space);
    if (size_t mark = name.find('('); mark != std::string::npos) return name.substr(0, mark);
    return name;
}

void BarnManager::onStart() {
    _futureSheeps.clear();
    // Set directly, because the loop below fills the queue without going through AddSheep, which
    // does its own counting.
    nbSheep = 2;
    instance = this;
    for (int i = 0; i < 2; ++i) {
        _futureSheeps.push_back(random().range(0, int(sheepPrefabs.size())));
        PushSheep();
    }
}

void BarnManager::onFrame() {
    // Sheep moved up a spot keep their place in the world; they walk up to it.
    const float reach = kShuffleSpeed * time().frameTime;
    for (auto& spot : hotSpots)
        if (eng::SceneObject* s = spot.get(); s && s->childCount() > 0) {
            eng::SceneObject* sheep = s->child(0);
            const eng::Vec3 p = sheep->localPosition();
            const float d = glm::length(p);
            // Shortens the offset without turning it. At 3 units away with a reach of 0.03, the
            // factor is 0.99 and 2.97 remain; within reach it snaps to zero, so the sheep cannot
            // overshoot. The d > 0 test also keeps the division valid.
            if (d > 0) sheep->setLocalPosition(d <= reach ? eng::Vec3(0) : p * (1 - reach / d));
        }
}

// Fills the lowest empty spot from the head of the queue. With all spots taken the queue is left
// untouched, so the sheep keeps its turn until OnOpen calls again.
void BarnManager::PushSheep() {
    eng::SceneObject* free = nullptr;
    for (auto& spot : hotSpots)
        if (eng::SceneObject* s = spot.get(); s && s->childCount() == 0) {
            free = s;
            break;
        }
    if (!free) {
        log().info("Barn is full");
        return;
    }
    if (_futureSheeps.empty()) return;
    const int32_t index = _futureSheeps.front();
    if (index >= 0 && size_t(index) < sheepPrefabs.size() && sheepPrefabs[size_t(index)])
        if (eng::SceneObject* sheep =
                scene().instantiate(*sheepPrefabs[size_t(index)], free, free->position(), free->rotation()))
            hold(*sheep);
    // Removed even when no sheep could be created, so that a bad index cannot block those queued
    // behind it.
    _futureSheeps.erase(_futureSheeps.begin());
}

void BarnManager::AddSheep(std::string _name) {
    const std::string kind = cutName(_name);
    auto it = std::find_if(sheepPrefabs.begin(), sheepPrefabs.end(),
                           [&](const std::shared_ptr<eng::Template>& t) { return t && kindOf(*t) == kind; });
    if (it == sheepPrefabs.end()) {
        log().error("Can't find " + kind);
        return;
    }
    // Counted only after the kind is found; an unknown name changes neither the count nor the
    // queue.
    ++nbSheep;
    _futureSheeps.push_back(int32_t(it - sheepPrefabs.begin()));
    PushSheep();
    log().info("Add " + kind + " in Bran.");
}

void BarnManager::OnOpen() {
    if (nbSheep <= 0) return;
    eng::SceneObject* front = hotSpots.empty() ? nullptr : hotSpots[0].get();
    if (!front || front->childCount() == 0) return; // nothing shown to let out
    --nbSheep;
    eng::SceneObject* sheep = front->child(0);
    sheep->setPositionAndRotation(object().position() + kDoorstep, glm::identity<eng::Quat>());
    // Unparenting empties spot 0, which the shift below relies on. It comes after the move to the
    // doorstep and keeps that world position.
    sheep->setParent(nullptr, true);
    release(*sheep);
    // The push must follow release, since a body that is still kinematic does not respond to
    // forces.
    if (eng::PhysicsBody* body = sheep->getComponent<eng::PhysicsBody>())
        body->addForce(sheepEjection, eng::ForceMode::Acceleration);
    // Goes from front to back so that each spot has been vacated before the sheep behind it moves
    // in. Keeping the world position leaves an offset from the new spot, which onFrame then walks
    // off.
    for (size_t i = 0; i + 1 < hotSpots.size() && i + 1 < kSpots; ++i) {
        eng::SceneObject* here = hotSpots[i].get();
        eng::SceneObject* next = hotSpots[i + 1].get();
        if (here && next && next->childCount() > 0) next->child(0)->setParent(here, true);
    }
    // Three or more left means one is still queued, as only two can have moved up. With 4 held, 3
    // are shown and 1 waits; after the release nbSheep is 3 and the waiting one takes the last
    // spot.
    if (nbSheep >= 3) PushSheep();
}

// The body stays enabled but kinematic, so physics does not move the sheep off its spot.
void BarnManager::hold(eng::SceneObject& sheep) {
    for (auto& b : sheep.behaviours())
        if (!dynamic_cast<eng::PhysicsBody*>(b.get())) b->setEnabled(false); // colliders too
    if (eng::PhysicsBody* body = sheep.getComponent<eng::PhysicsBody>()) body->setKinematic(true);
    if (sheep.childCount() > 1) sheep.child(1)->setActive(true);
}

void BarnManager::release(eng::SceneObject& sheep) {
    for (auto& b : sheep.behaviours())
        b->setEnabled(true);
    if (eng::PhysicsBody* body = sheep.getComponent<eng::PhysicsBody>()) body->setKinematic(false);
    // What showed the sheep in the barn would otherwise ride on over the sheep's own pictures.
    if (sheep.childCount() > 1) sheep.child(1)->setActive(false);
}
