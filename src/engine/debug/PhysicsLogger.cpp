/*
 * Logs trigger and contact callbacks and counts each one. Both kinds share stayLogged_, keyed by
 * the other collider: an enter or begin sets its entry to false, the first stay logs and sets it
 * to true, and later stays are only counted unless logEveryStay is set.
 */
#include "engine/debug/PhysicsLogger.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

#include <cmath>
#include <cstdio>

namespace eng {

void PhysicsLogger::describe(ClassBuilder<PhysicsLogger>& c) {
    c.field("label", &PhysicsLogger::label, "prefix of the log lines; default the object's name");
    c.field("logEveryStay", &PhysicsLogger::logEveryStay,
            "log every stay, not only the first; default false");
    c.state("triggerEnters", &PhysicsLogger::triggerEnters);
    c.state("triggerStays", &PhysicsLogger::triggerStays);
    c.state("triggerExits", &PhysicsLogger::triggerExits);
    c.state("contactBegins", &PhysicsLogger::contactBegins);
    c.state("contactStays", &PhysicsLogger::contactStays);
}
ENG_REGISTER(PhysicsLogger)

std::string PhysicsLogger::who() const {
    return label.empty() ? object().name() : label;
}

void PhysicsLogger::write(const std::string& what, const Collider& other) {
    log().info(who() + " " + what + " " + other.object().path());
}

// The map is keyed by the Ref's number, not by address. The cast is there because Ref takes a
// non-const pointer; the collider is not changed.
static uint64_t keyOf(const Collider& c) {
    return Ref<Behaviour>(const_cast<Collider*>(&c)).key();
}

void PhysicsLogger::onTriggerEnter(Collider& other) {
    ++triggerEnters;
    stayLogged_[keyOf(other)] = false;
    write("trigger enter", other);
}

void PhysicsLogger::onTriggerStay(Collider& other) {
    ++triggerStays;
    // operator[] adds a false entry for an unknown collider, so a stay with no enter before it is
    // still logged once.
    bool& logged = stayLogged_[keyOf(other)];
    if (logged && !logEveryStay) return;
    logged = true;
    write("trigger stay", other);
}

void PhysicsLogger::onTriggerExit(Collider& other) {
    ++triggerExits;
    stayLogged_.erase(keyOf(other));
    write("trigger exit", other);
}

void PhysicsLogger::onContactBegin(const Contact& contact) {
    ++contactBegins;
    // No contact end is handled here, so this reset is what lets a repeated contact log its first
    // stay again.
    stayLogged_[keyOf(*contact.otherCollider)] = false;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", glm::length(contact.relativeVelocity));
    log().info(who() + " contact begin " + contact.otherCollider->object().path() + " at " + speed +
               " units/s");
}

void PhysicsLogger::onContactStay(const Contact& contact) {
    ++contactStays;
    bool& logged = stayLogged_[keyOf(*contact.otherCollider)];
    if (logged && !logEveryStay) return;
    logged = true;
    write("contact stay", *contact.otherCollider);
}

} // namespace eng
