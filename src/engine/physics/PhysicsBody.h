#pragma once
// A physics body: gives the colliders on its object and its descendants mass and motion. A dynamic body
// is moved by the simulation and writes its pose back to its object after each step; a kinematic body
// follows its object's transform and pushes dynamic bodies out of its way. Transforms written by game
// code reach the body before the next step (a moved dynamic body keeps its velocity).
//
// A body that leaves the world (disabled, or its object deactivated) comes back at rest.

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsProxy.h"

#include <memory>
#include <vector>

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace eng {

class Collider;
class PhysicsWorld;

// How addForce applies its vector.
enum class ForceMode {
    Force = 0,          // newtons over the next physics step: velocity += F / mass × step
    Impulse = 1,        // newton-seconds at once: velocity += J / mass
    Acceleration = 2,   // units/s² over the next step, mass ignored: velocity += a × step
    VelocityChange = 3, // units/s at once, mass ignored: velocity += v
};

class PhysicsBody : public Behaviour {
public:
    static void describe(ClassBuilder<PhysicsBody>& c);
    PhysicsBody();
    ~PhysicsBody() override;

    // --- level data ---
    // kg; default 1; above 0 on a dynamic body.
    float mass() const { return mass_; }
    void setMass(float kg);
    // 1/s; default 0: each step the velocity is divided by (1 + drag × step).
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    // 1/s; default 0.05: the same rule for the spin.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    // Default true.
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Default false. Switching either way starts the body at rest.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    // Turning about these world axes is locked (sheep stay upright); default none.
    bool freezeRotationX() const { return freeze_[0]; }
    bool freezeRotationY() const { return freeze_[1]; }
    bool freezeRotationZ() const { return freeze_[2]; }
    void setFreezeRotation(bool x, bool y, bool z);

    // --- motion (level data gives the starting values) ---
    // units/s. A kinematic body reports the speed of its last move and ignores setVelocity.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // degrees/s about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& degreesPerSecond);
    // Adds `v` in the given mode (see ForceMode) and wakes the body; no effect on kinematic bodies or
    // bodies out of the world.
    void addForce(const Vec3& v, ForceMode mode = ForceMode::Force);

    // A body at rest for a while sleeps: it costs nothing until something wakes it (a force, a new
    // velocity, a move by game code, a collision).
    bool isSleeping() const;
    void wakeUp();
    // Puts the body to sleep at once, at rest.
    void sleep();

    // The colliders attached to it while it is in the world.
    const std::vector<Collider*>& colliders() const { return members_; }
    // True while it takes part in the simulation.
    bool inWorld() const { return world_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsEvents;
    friend class RaySearch;
    friend class Collider;

    // Builds the Bullet side if a change is pending; false when the body is not in a world.
    bool ready() const;
    void applyDamping();
    void applyGravity();
    void applyFreeze();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool freeze_[3] = {false, false, false};
    Vec3 velocity_{0};        // starting velocity, applied when the body enters the world
    Vec3 angularVelocity_{0}; // degrees/s, likewise

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> rigid_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> empty_;
    std::vector<Collider*> members_; // every attached collider, in attach order
    std::vector<Collider*> parts_;   // the colliders of its own shape; compound child i is parts_[i]
    PhysicsProxy proxy_;
    Vec3 stepVelocity_{0}; // velocity when the step's contacts were found
    Vec3 offset_{0};       // where Bullet's body sits in the object's frame (a lone part's scaled centre)
    uint32_t poseSeen_ = 0;
    bool inBullet_ = false;
    bool dirty_ = true;
    bool queuedForRebuild_ = false;
    bool remoteParts_ = false; // some parts sit on other objects or off the origin
    bool aabbStale_ = false;   // moved in Bullet, its broadphase box not yet (see PhysicsWorld::pushBody)
    size_t registryIndex_ = 0;
};

} // namespace eng
