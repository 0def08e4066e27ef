#pragma once
// A collision shape on a scene object: solid, or a trigger zone that reports what enters, stays in and
// leaves it. A collider belongs to the nearest PhysicsBody on its own object or an ancestor, so colliders
// on child objects move with the ancestor's body; without a body it is static level geometry.
//
// Enabling or disabling the collider, its body or its object adds it to or removes it from the physics
// world; an overlap that ends that way sends no exit. Trigger and contact moments go to the behaviours of
// the collider's hit object (its body's object, or its own) and to those of the other side.
// Size fields are in the object's local units and follow its scale.

#include "engine/core/Registry.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsProxy.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace eng {

class PhysicsBody;
class PhysicsWorld;

class Collider : public Behaviour {
public:
    static void describe(ClassBuilder<Collider>& c);
    Collider();
    ~Collider() override;

    // --- level data ---
    // Trigger zone (true) or solid (false); default false. Switching keeps the overlaps it has: a solid
    // that becomes a trigger inside a zone stays in it.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // Offset of the shape from the object's origin, local units; default (0, 0, 0).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);

    // --- queries ---
    // World-space axis-aligned bounds of the shape at the object's current transform (also while off).
    virtual Bounds bounds() const = 0;
    // The body it belongs to: the nearest PhysicsBody on its object or an ancestor, or nullptr.
    PhysicsBody* attachedBody() const;
    // What rays report and what receives its moments: the body's object, or the collider's own.
    SceneObject& hitObject() const;
    // True while it takes part in the simulation (enabled, object active, its body enabled).
    bool inWorld() const { return serial_ != 0; }
    // The shape's centre in world space.
    Vec3 worldCenter() const { return object().transformPoint(center_); }

    void onEnable() override;
    void onDisable() override;

protected:
    // Colliders with equal keys share one Bullet shape (less memory, fewer cache misses in big scenes).
    struct ShapeKey {
        int kind = 0;
        float a = 0, b = 0, c = 0;
        auto operator<=>(const ShapeKey&) const = default;
    };
    // The key of the shape for `scale`; false when the collider needs a shape of its own.
    virtual bool shapeKey(const Vec3& scale, ShapeKey& key) const = 0;
    // The Bullet shape for `scale` (the object's lossy scale), around the collider's centre.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) = 0;
    // Triangle meshes never join a body's compound shape; they follow their body as objects of their own.
    virtual bool isMesh() const { return false; }
    // A size field changed: the shape is rebuilt before the next step or query.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    friend class PhysicsEvents;
    friend class RaySearch;

    // How the collider sits in the world.
    enum class Mode : uint8_t {
        Out,      // not simulated (switched off, or waiting for its body)
        Static,   // an object of its own that never moves by itself
        Follower, // an object of its own that follows its body (triggers and meshes of bodies)
        Part,     // part of its body's shape
    };

    bool isTrigger_ = false;
    Vec3 center_{0};

    PhysicsWorld* world_ = nullptr; // set while enabled and active
    PhysicsBody* body_ = nullptr;   // the body it is attached to, while in the world
    uint32_t serial_ = 0;           // identity in the world, new each time it enters; 0 while out
    Mode mode_ = Mode::Out;
    std::shared_ptr<btCollisionShape> shape_;
    Vec3 shapeScale_{0};
    bool shapeDirty_ = true;
    bool queuedForRebuild_ = false;
    std::unique_ptr<btCollisionObject> own_; // Static and Follower
    PhysicsProxy proxy_;                     // Static and Follower
    uint32_t poseSeen_ = 0;
    size_t registryIndex_ = 0;
    size_t ownIndex_ = 0;
};

} // namespace eng
