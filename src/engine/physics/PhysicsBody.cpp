/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet rigid body while one
 * exists. Mass and kinematic changes go through the world's bodyChanged, while damping, gravity
 * and rotation locks are written straight to the rigid body. Motion calls first go through
 * ready(), which has the world carry out a pending rebuild, so they act on an up-to-date rigid
 * body. Without one, velocities are held in fields as starting values, and forces, wakeUp and
 * sleep do nothing.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <string>

ENG_ENUM(eng::ForceMode, "ForceMode",
         {{"Force", 0}, {"Impulse", 1}, {"Acceleration", 2}, {"VelocityChange", 3}})

namespace eng {

namespace {
// Degrees in one radian: the interface speaks degrees per second, Bullet radians per second.
constexpr float kDegrees = 57.29577951f;
}

void PhysicsBody::describe(ClassBuilder<PhysicsBody>& c) {
    c.property<float>(
        "mass", [](const PhysicsBody& b) { return b.mass(); },
        [](PhysicsBody& b, float m) {
            // Stored without setMass's check: a mass of 0 read before isKinematic would be refused
            // there, as the body still counts as dynamic. The validate rule below judges the two
            // values together.
            b.mass_ = m;
            if (b.world_) b.world_->bodyChanged(b);
        },
        true, "kg; default 1; above 0 unless kinematic");
    c.property<float>(
        "drag", [](const PhysicsBody& b) { return b.drag(); },
        [](PhysicsBody& b, float d) {
            b.drag_ = d;
            b.applyDamping();
        },
        true, "1/s; default 0: each step velocity /= 1 + drag x step");
    c.property<float>(
        "angularDrag", [](const PhysicsBody& b) { return b.angularDrag(); },
        [](PhysicsBody& b, float d) {
            b.angularDrag_ = d;
            b.applyDamping();
        },
        true, "1/s; default 0.05, the same rule for the spin");
    c.property<bool>(
        "useGravity", [](const PhysicsBody& b) { return b.useGravity(); },
        [](PhysicsBody& b, bool on) { b.setUseGravity(on); }, true, "default true");
    c.property<bool>(
        "isKinematic", [](const PhysicsBody& b) { return b.isKinematic(); },
        [](PhysicsBody& b, bool on) { b.setKinematic(on); }, true,
        "moved by its transform only; default false");
    // The setters run after this loop has ended, so each captures its axis by value.
    for (int axis = 0; axis < 3; ++axis) {
        static const char* names[3] = {"freezeRotationX", "freezeRotationY", "freezeRotationZ"};
        c.property<bool>(
            names[axis], [axis](const PhysicsBody& b) { return b.freeze_[axis]; },
            [axis](PhysicsBody& b, bool on) {
                b.freeze_[axis] = on;
                b.applyFreeze();
            },
            true, "no turning about this world axis; default false");
    }
    c.property<Vec3>(
        "velocity", [](const PhysicsBody& b) { return b.velocity(); },
        [](PhysicsBody& b, Vec3 v) { b.setVelocity(v); }, true, "units/s; default 0");
    c.property<Vec3>(
        "angularVelocity", [](const PhysicsBody& b) { return b.angularVelocity(); },
        [](PhysicsBody& b, Vec3 v) { b.setAngularVelocity(v); }, true,
        "degrees/s about the world axes; default 0");
    c.property<bool>(
        "sleeping", [](const PhysicsBody& b) { return b.isSleeping(); }, {}, false, "at rest, not simulated");
    c.validate([](const PhysicsBody& b) -> std::string {
        // Written as a negated comparison so that NaN, which fails every comparison, is reported
        // too.
        if (!b.kinematic_ && !(b.mass_ > 0))
            return "mass must be above 0 on a dynamic body (or set isKinematic), got " +
                   std::to_string(b.mass_);
        if (!(b.drag_ >= 0)) return "drag must be 0 or more, got " + std::to_string(b.drag_);
        if (!(b.angularDrag_ >= 0))
            return "angularDrag must be 0 or more, got " + std::to_string(b.angularDrag_);
        return {};
    });
}
ENG_REGISTER(PhysicsBody)

PhysicsBody::PhysicsBody() = default;
// The world takes the body out in its disabled moment, before it is destroyed.
PhysicsBody::~PhysicsBody() = default;

// In a scene without a physics world the body stays out, and its setters only fill the fields.
void PhysicsBody::onEnable() {
    if (auto* w = scene().system<PhysicsWorld>()) w->addBody(*this);
}

void PhysicsBody::onDisable() {
    if (world_) world_->removeBody(*this);
}

// Call this before touching rigid_ in anything that changes motion: with dirty_ set, the rigid
// body may not yet reflect the latest settings. The const_cast lets const callers trigger the
// rebuild. A body in a world can still get false if no rigid body came out of it.
bool PhysicsBody::ready() const {
    if (!world_) return false;
    if (dirty_) world_->rebuild(const_cast<PhysicsBody&>(*this));
    return rigid_ != nullptr;
}

void PhysicsBody::setMass(float kg) {
    if (!(kg > 0) && !kinematic_) {
        log().error("PhysicsBody on " + object().path() + ": mass must be above 0, got " +
                    std::to_string(kg));
        return;
    }
    mass_ = kg;
    if (world_) world_->bodyChanged(*this);
}

void PhysicsBody::setDrag(float perSecond) {
    if (!(perSecond >= 0)) {
        log().error("PhysicsBody on " + object().path() + ": drag must be 0 or more, got " +
                    std::to_string(perSecond));
        return;
    }
    drag_ = perSecond;
    applyDamping();
}

void PhysicsBody::setAngularDrag(float perSecond) {
    if (!(perSecond >= 0)) {
        log().error("PhysicsBody on " + object().path() + ": angularDrag must be 0 or more, got " +
                    std::to_string(perSecond));
        return;
    }
    angularDrag_ = perSecond;
    applyDamping();
}

void PhysicsBody::applyDamping() {
    if (!rigid_) return;
    // Bullet scales velocity by (1 - d)^dt each step; choose d so that one step divides it by 1 + drag x
    // step.
    float step = time().physicsStep;
    // With drag 1 and a step of 0.02, d = 1 - 1.02^-50, about 0.628; Bullet's (1 - d)^0.02 is then
    // 1 / 1.02, the wanted division for one step.
    auto bulletDamping = [step](float drag) {
        return drag > 0 ? 1.0f - std::pow(1.0f + drag * step, -1.0f / step) : 0.0f; // also for bad values
    };
    rigid_->setDamping(bulletDamping(drag_), bulletDamping(angularDrag_));
}

void PhysicsBody::setUseGravity(bool on) {
    useGravity_ = on;
    applyGravity();
}

void PhysicsBody::applyGravity() {
    if (!rigid_) return;
    int flags = rigid_->getFlags();
    // The flag stops Bullet from putting the world's gravity on this body, which would undo the
    // zero set below. Bullet turns the acceleration into a force using the mass the rigid body has
    // at the time of the call.
    if (useGravity_) {
        rigid_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        rigid_->setGravity(toBt(engine().settings().gravity));
    } else {
        rigid_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        rigid_->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body is not integrated, so without waking it one resting in mid-air would not
    // start to fall when gravity comes on.
    if (!kinematic_) rigid_->activate(true);
}

void PhysicsBody::setKinematic(bool on) {
    // Setting the same value again must not stop a moving body, since everything below resets its
    // motion.
    if (on == kinematic_) return;
    kinematic_ = on;
    // Both the stored starting values and the live velocities are cleared, so neither can bring
    // the old motion back after the switch.
    velocity_ = angularVelocity_ = Vec3(0);
    if (rigid_) {
        rigid_->setLinearVelocity(btVector3(0, 0, 0));
        rigid_->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (world_) world_->bodyChanged(*this);
}

void PhysicsBody::setFreezeRotation(bool x, bool y, bool z) {
    freeze_[0] = x, freeze_[1] = y, freeze_[2] = z;
    applyFreeze();
}

void PhysicsBody::applyFreeze() {
    if (!rigid_) return;
    rigid_->setAngularFactor(btVector3(freeze_[0] ? 0 : 1, freeze_[1] ? 0 : 1, freeze_[2] ? 0 : 1));
    // The angular factor only scales later torques and impulses, so spin already present on a
    // locked axis has to be removed here. Locking x turns a spin of (3, 2, 1) into (0, 2, 1).
    btVector3 w = rigid_->getAngularVelocity() * rigid_->getAngularFactor();
    rigid_->setAngularVelocity(w);
}

// Reads the rigid body even when a rebuild is pending; the stored starting value answers only
// while there is none.
Vec3 PhysicsBody::velocity() const {
    if (rigid_) return toVec3(rigid_->getLinearVelocity());
    return velocity_;
}

void PhysicsBody::setVelocity(const Vec3& v) {
    if (kinematic_) return;
    // Kept for when the rigid body is made; until then velocity() reports it back.
    if (!ready()) {
        velocity_ = v;
        return;
    }
    rigid_->setLinearVelocity(toBt(v));
    rigid_->activate(true);
}

Vec3 PhysicsBody::angularVelocity() const {
    if (rigid_) return toVec3(rigid_->getAngularVelocity()) * kDegrees;
    return angularVelocity_;
}

void PhysicsBody::setAngularVelocity(const Vec3& degreesPerSecond) {
    if (kinematic_) return;
    if (!ready()) {
        angularVelocity_ = degreesPerSecond;
        return;
    }
    // 180 degrees per second becomes about 3.1416 radians. Bullet does not apply the angular
    // factor to a velocity set directly, so it is multiplied in here to keep locked axes still.
    rigid_->setAngularVelocity(toBt(degreesPerSecond / kDegrees) * rigid_->getAngularFactor());
    rigid_->activate(true);
}

void PhysicsBody::addForce(const Vec3& v, ForceMode mode) {
    if (kinematic_ || !ready()) return;
    btVector3 f = toBt(v);
    // The force calls add to a total that Bullet integrates over the step, while the impulse and
    // velocity cases change the velocity at once.
    switch (mode) {
    case ForceMode::Force:
        rigid_->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides the force by the mass again: 3 units/s² on a 2 kg body is applied as 6 N
        // and comes out as 3.
        rigid_->applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        rigid_->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // The impulse and force calls apply the linear factor themselves; a velocity set directly
        // does not, so it is applied here.
        rigid_->setLinearVelocity(rigid_->getLinearVelocity() + f * rigid_->getLinearFactor());
        break;
    }
    // A sleeping body would otherwise not respond to what was just applied.
    rigid_->activate(true);
}

bool PhysicsBody::isSleeping() const {
    // A body moved by game code is woken when the move reaches the world (the next step or ray that
    // looks for it), so it no longer counts as asleep.
    return rigid_ && inBullet_ && rigid_->getActivationState() == ISLAND_SLEEPING &&
           object().poseVersion() == poseSeen_;
}

void PhysicsBody::wakeUp() {
    if (!kinematic_ && ready()) rigid_->activate(true);
}

void PhysicsBody::sleep() {
    if (kinematic_ || !ready()) return;
    // Velocities are cleared before the state changes, because Bullet keeps them through sleep and
    // the body would move off with them when woken.
    rigid_->setLinearVelocity(btVector3(0, 0, 0));
    rigid_->setAngularVelocity(btVector3(0, 0, 0));
    rigid_->setActivationState(ISLAND_SLEEPING);
}

} // namespace eng
