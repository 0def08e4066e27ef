/*
 * Links a collider's settings to the physics world. Enabling hands it to PhysicsWorld and
 * disabling takes it out; in between, the setters use world_ to decide whether the world must hear
 * of a change. While the collider is out, changes only update its fields, and shapeDirty_ records
 * that the shape is due for a rebuild.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace eng {

void Collider::describe(ClassBuilder<Collider>& c) {
    c.property<bool>(
        "isTrigger", [](const Collider& s) { return s.isTrigger(); },
        [](Collider& s, bool on) { s.setTrigger(on); }, true,
        "trigger zone (true) or solid (false); default false");
    c.property<Vec3>(
        "center", [](const Collider& s) { return s.center(); }, [](Collider& s, Vec3 v) { s.setCenter(v); },
        true, "offset from the object's origin, local units; default 0");
    // Read-only, because the body follows from the object hierarchy.
    c.property<Ref<SceneObject>>(
        "attachedBody",
        [](const Collider& s) {
            PhysicsBody* b = s.attachedBody();
            return Ref<SceneObject>(b ? &b->object() : nullptr);
        },
        {}, false, "object of the body it belongs to");
    c.property<bool>(
        "inWorld", [](const Collider& s) { return s.inWorld(); }, {}, false, "simulated now");
}
ENG_REGISTER(Collider)

Collider::Collider() = default;
// The world removes the collider in its disabled moment, before it is destroyed.
Collider::~Collider() = default;

void Collider::onEnable() {
    // In a scene without a PhysicsWorld the collider stays out of simulation.
    if (auto* w = scene().system<PhysicsWorld>()) w->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool on) {
    // Setting the same value again returns early, so the world does not replace the collider for
    // nothing.
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (world_) world_->replace(*this);
}

void Collider::setCenter(const Vec3& c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->colliderShapeChanged(*this);
}

PhysicsBody* Collider::attachedBody() const {
    // body_ holds the link only while the collider is in the world; outside it, each call searches
    // the object and its ancestors.
    if (inWorld()) return body_;
    return object().getComponentInParent<PhysicsBody>();
}

SceneObject& Collider::hitObject() const {
    PhysicsBody* b = attachedBody();
    return b ? b->object() : object();
}

} // namespace eng
