#pragma once
// The scene's physics: a Bullet dynamics world that the scene steps once per fixed physics step.
//
// One step:
//   1. pending changes are applied (colliders and bodies switched on or off, sizes, trigger flags),
//      transforms written by game code are pushed to the bodies and colliders, layer changes take effect
//   2. Bullet simulates exactly one step of the given length (no sub-steps of its own)
//   3. moving dynamic bodies write their poses back to their objects
//   4. trigger enter/stay/exit and contact begin/stay go to the behaviours of both sides (PhysicsEvents)
// Bullet finds contacts before it moves the bodies, so a step's moments see the poses of its start: what
// game code moved shows in the same step, what the simulation moved in the next one.
//
// Pairs: two colliders meet when the project's collision matrix lets their layers collide, at least one
// of them has a body, they do not belong to the same body, and (for two solids) at least one body is
// dynamic. A body's solid colliders use the layer of the body's object; everything else its own layer.
// The matrix is read when a collider enters the world or its object's layer changes.

#include "engine/core/SceneSystem.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
struct btDbvtBroadphase;
struct btOverlapFilterCallback;

namespace eng {

class Collider;
class PhysicsBody;
class PhysicsEvents;
class SceneObject;
class Settings;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    // Rays are cut at this length (single precision loses the hit point beyond it).
    static constexpr float kLongestRay = 100000.0f;

    // --- queries ---
    // The nearest collider along the ray from `origin` towards `direction` (any length but zero) within
    // `maxDistance`. `layerMask` has one bit per layer (default: every layer but the one rays ignore);
    // trigger zones count as `triggers` says. Rays see transforms written and colliders switched up to the
    // moment of the call; a layer changed at run time counts from the next step, as for collisions.
    // A ray that starts inside a sphere, box or capsule passes out of it unseen; mesh faces stop rays
    // from either side, a plane's from above at the plane and from below at the underside of its slab.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kNoLimit,
                                      std::optional<uint32_t> layerMask = {},
                                      TriggerRays triggers = TriggerRays::FromSettings);

    // A ray straight down, for callers that ask it every frame from nearby places (shadows): the face of
    // a static box or plane it last hit is remembered in `memo`, and a ray that starts above the same face
    // again, where nothing else of its layers could stand in the way, is answered from the face's plane
    // without searching. Same answer as raycast(origin, down, maxDistance, layerMask) to rounding.
    struct GroundMemo {
        uint32_t face = ~0u; // index in the world's list of remembered faces
    };
    std::optional<RaycastHit> raycastDown(const Vec3& origin, float maxDistance, uint32_t layerMask,
                                          GroundMemo& memo);

    // Applies pending changes and pushes transforms written by game code (steps and rays do this).
    void syncTransforms();

    // --- the frame ---
    void physicsStep(Scene& scene, float dt) override;

    // --- counters for tests and benchmarks ---
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    unsigned long long stepCount() const { return steps_; }
    // Rays straight down answered from a remembered face (raycastDown).
    unsigned long long groundRaysRemembered() const { return groundRaysRemembered_; }

private:
    friend class Collider;
    friend class PhysicsBody;
    friend class PhysicsEvents;

    // --- membership (from the components' enabled and disabled moments) ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(PhysicsBody& b);
    void removeBody(PhysicsBody& b);
    // Puts an enabled collider where it belongs: its body, on its own, or waiting for its body.
    void place(Collider& c, uint32_t serial);
    // Takes a collider out of Bullet; `retire` ends its overlaps without exits.
    void unplace(Collider& c, bool retire);
    // Takes a collider out and puts it back as the same entry (its pairs go on).
    void replace(Collider& c);
    void reattachAll(PhysicsBody& b);
    uint32_t nextSerial() { return ++serial_; }

    // The collider's shape brought up to date (shared with colliders of the same shape).
    void ensureShape(Collider& c);

    // --- pending changes ---
    void colliderShapeChanged(Collider& c);
    void bodyChanged(PhysicsBody& b);
    void flush();
    void rebuild(PhysicsBody& b);
    void rebuildOwn(Collider& c);
    void takeOut(PhysicsBody& b);

    // --- transforms ---
    // Pushes what game code moved (bodies too, unless withBodies is false); forStep also applies layer
    // changes and notes the velocities contacts report.
    void sync(bool forStep, bool withBodies);
    // Pushes only what moved since the last pass (rays use it: the many cast between game moves cost
    // what moved, not everything the world holds).
    void syncMoved(uint32_t rayMask);
    // Moves the body in Bullet. Its broadphase box follows at once when `boxNow`, else it is left for
    // the next step (which recomputes every box) or the next ray that could hit it.
    void pushBody(PhysicsBody& b, bool boxNow);
    void updateStaleBoxes();
    // The layers a ray must look for to see this body (every one for a body whose parts keep their own).
    static uint32_t rayLayers(const PhysicsBody& b);
    void forgetStaleBox(PhysicsBody& b);
    void pushOwn(Collider& c);
    // Pushes a collider with an object of its own that game code moved, or notes it in `moved` when
    // the move took it under another body; placeAgain puts those where they belong now.
    void pushOwnIfMoved(Collider& c, std::vector<Collider*>& moved);
    void placeAgain(const std::vector<Collider*>& moved);
    void updateParts(PhysicsBody& b, std::vector<Collider*>& moved);
    void writeBack();
    // Bullet's broadphase keeps a tree of moving proxies and one of resting ones; the layers each holds
    // let rays skip a tree with nothing they look for (most rays look for the floor, which rests).
    void updateAabb(btCollisionObject& o);
    void noteInMovingTree(const btCollisionObject& o);
    void countTreeLayers();
    void wakeForOneStep(btCollisionObject& o);
    void refreshPairs(btCollisionObject& o);
    // The objects a ray with `mask` could hit, when they are few (kFewObjects at most); else nullptr.
    const std::vector<btCollisionObject*>* fewHolding(uint32_t mask);
    uint32_t triggerLayersFor(TriggerRays triggers) const;
    // The search of raycast, once the world is in step with the scene.
    std::optional<RaycastHit> search(const Vec3& origin, const Vec3& dir, float reach, uint32_t mask,
                                     uint32_t triggerLayers);

    // --- remembered ground faces (raycastDown) ---
    // What a ray with some mask could hit changes: objects come, go or change layers or shapes (every
    // mask), or objects of given layers move.
    void structureChanged() {
        layerIndexDirty_ = true;
        ++structureEpoch_;
    }
    void movedOnLayers(uint32_t layers);
    // A value that changes whenever what a ray with `mask` could hit may have changed.
    uint64_t stampFor(uint32_t mask) const;
    // A face a ray found, remembered when it is a face of a static box (or a plane's slab) and few other
    // objects share its layers; ~0u otherwise.
    uint32_t rememberFace(const RaycastHit& hit, uint32_t mask, uint32_t triggerLayers);
    struct Face {
        uint32_t serial = 0; // the collider's, when remembered
        uint32_t mask = 0, triggerLayers = 0;
        uint64_t stamp = 0;
        Collider* collider = nullptr;
        Vec3 boxCentre{0}; // the box's frame: a point in it is toLocal * (world - boxCentre)
        glm::mat3 toLocal{1};
        int axis = 0; // the box axis the face is across
        Vec3 half{0};
        Vec3 point{0}, normal{0}; // on the face's plane; outwards (upwards)
        // The boxes of the other objects of the mask that reach above the face's lowest point: a ray
        // over one of them that meets the face below its top is left to the search.
        struct Other {
            float x0, z0, x1, z1, top;
        };
        std::vector<Other> others;
    };
    std::vector<Face> faces_;
    uint64_t structureEpoch_ = 0;
    unsigned long long groundRaysRemembered_ = 0;
    uint64_t layerEpoch_[33] = {}; // moves per layer; the last: bodies by parts

    Scene& scene_;
    const Settings& settings_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PhysicsEvents> events_;

    std::vector<Collider*> colliders_; // every enabled collider of the scene
    std::vector<Collider*> own_;       // those with Bullet objects of their own (Static, Follower)
    std::vector<PhysicsBody*> bodies_; // every enabled body
    std::vector<Collider*> pendingColliders_;
    std::vector<PhysicsBody*> pendingBodies_;
    std::vector<btCollisionObject*> woken_; // static objects active for one step
    std::map<std::tuple<int, float, float, float>, std::weak_ptr<btCollisionShape>> shapes_;
    size_t shapesAlive_ = 0; // entries after the last clean-up
    uint32_t serial_ = 0;
    unsigned long long steps_ = 0;
    uint32_t treeLayers_[2] = {~0u, ~0u}; // a bit per layer: moving tree, resting tree (never fewer)
    std::vector<SceneObject*> movedObjects_;
    // Rays leave listed the moved bodies they cannot see (the step pushes them): the first movedKept_
    // of the scene's list are such bodies for a ray with the mask movedKeptFor_.
    size_t movedKept_ = 0;
    uint32_t movedKeptFor_ = 0;
    bool unseenBy(const SceneObject& o, uint32_t rayMask) const;
    std::vector<PhysicsBody*> staleBoxes_; // bodies moved by game code whose boxes wait
    uint32_t staleLayers_ = 0;             // their layers (every bit for a body by parts)
    // Bullet's objects by layer (the last list: bodies by parts), made again after objects come, go or
    // change layers.
    static constexpr int kLayers = 32;
    static constexpr size_t kFewObjects = 16;
    std::vector<btCollisionObject*> layerIndex_[kLayers + 1];
    bool layerIndexDirty_ = true;
    std::vector<btCollisionObject*> few_; // what fewHolding found last, for the mask fewFor_
    std::optional<uint32_t> fewFor_;
    bool fewFits_ = false;
};

} // namespace eng
