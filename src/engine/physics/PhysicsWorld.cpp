#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsEvents.h"
#include "engine/physics/RaySearch.h"
#include "engine/physics/SphereBoxPairs.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {

namespace {

// How this world tags the behaviours it watches on their objects.
constexpr int kWatchBody = 1, kWatchCollider = 2;

// Bodies slower than this for the project's `sleepAfter` seconds fall asleep (units/s, radians/s).
// Bullet's defaults are high enough to freeze a slowly rolling ball.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Moves written back to the scene are at least this long (squared: a micrometre) or this turn (the
// cosine of about three hundredths of a degree); below that the object keeps its pose.
constexpr float kStillSquared = 1e-12f;
constexpr float kStillDot = 0.9999999f;

btTransform poseOf(const SceneObject& o) {
    return toBt(o.position(), o.rotation());
}
btTransform poseOf(const Collider& c) {
    return toBt(c.worldCenter(), c.object().rotation());
}
// Bullet's pose of a body: its object's, moved by `offset` in the object's frame (the centre of a lone
// part off the origin).
btTransform poseOf(const SceneObject& o, const Vec3& offset) {
    btTransform t = poseOf(o);
    if (offset != Vec3(0)) t.setOrigin(t * toBt(offset));
    return t;
}

template <class T> void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

SystemRegistrar registrar(0, [](Scene& s) { return std::make_unique<PhysicsWorld>(s); });

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), settings_(scene.engine().settings()) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    useSphereBoxPairs(*dispatcher_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<PairFilter>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(toBt(settings_.gravity));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Sleeping and static objects keep their bounds; whatever moves them updates them (see sync).
    world_->setForceUpdateAllAabbs(false);
    events_ = std::make_unique<PhysicsEvents>();
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left in its disabled moment; take out whatever is still here.
    while (!colliders_.empty())
        removeCollider(*colliders_.back());
    while (!bodies_.empty())
        removeBody(*bodies_.back());
    world_.reset();
}

// --- membership ---

void PhysicsWorld::addCollider(Collider& c) {
    c.world_ = this;
    c.object().watchPose(c, kWatchCollider);
    c.registryIndex_ = colliders_.size();
    colliders_.push_back(&c);
    place(c, 0);
}

void PhysicsWorld::removeCollider(Collider& c) {
    unplace(c, true);
    size_t i = c.registryIndex_;
    colliders_[i] = colliders_.back();
    colliders_[i]->registryIndex_ = i;
    colliders_.pop_back();
    c.world_ = nullptr;
    c.object().unwatchPose(c);
}

void PhysicsWorld::place(Collider& c, uint32_t serial) {
    PhysicsBody* body = c.object().getComponentInParent<PhysicsBody>();
    if (body && body->world_ != this) {
        // Its body is switched off: the collider waits for it.
        if (serial) events_->retire(serial);
        c.serial_ = 0;
        c.mode_ = Collider::Mode::Out;
        return;
    }
    c.serial_ = serial ? serial : nextSerial();
    c.poseSeen_ = c.object().poseVersion();
    c.body_ = body;
    if (body) body->members_.push_back(&c);

    if (body && !c.isTrigger() && !c.isMesh()) {
        c.mode_ = Collider::Mode::Part;
        bodyChanged(*body);
        return;
    }

    // An object of its own: static geometry, or a trigger or mesh that follows its body.
    const bool follower = body != nullptr;
    ensureShape(c);
    std::unique_ptr<btCollisionObject> o;
    if (follower)
        o = std::make_unique<btRigidBody>(0, nullptr, c.shape_.get());
    else
        o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape_.get());
    btTransform pose = poseOf(c);
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    c.proxy_ = PhysicsProxy{&c, body, c.object().layer(), c.isTrigger(), false, true, follower};
    o->setUserPointer(&c.proxy_);
    if (follower) {
        o->forceActivationState(DISABLE_DEACTIVATION);
        structureChanged();
        world_->addRigidBody(static_cast<btRigidBody*>(o.get()), filterGroup(c.proxy_),
                             filterMask(settings_, c.proxy_.layer));
        noteInMovingTree(*o);
    } else {
        o->forceActivationState(ISLAND_SLEEPING);
        structureChanged();
        world_->addCollisionObject(o.get(), filterGroup(c.proxy_), filterMask(settings_, c.proxy_.layer));
        noteInMovingTree(*o);
        wakeForOneStep(*o);
    }
    c.own_ = std::move(o);
    c.mode_ = follower ? Collider::Mode::Follower : Collider::Mode::Static;
    c.ownIndex_ = own_.size();
    own_.push_back(&c);
}

void PhysicsWorld::replace(Collider& c) {
    uint32_t serial = c.serial_;
    unplace(c, false);
    place(c, serial);
}

void PhysicsWorld::unplace(Collider& c, bool retire) {
    switch (c.mode_) {
    case Collider::Mode::Static:
    case Collider::Mode::Follower: {
        eraseValue(woken_, c.own_.get());
        structureChanged();
        world_->removeCollisionObject(c.own_.get());
        c.own_.reset();
        size_t i = c.ownIndex_;
        own_[i] = own_.back();
        own_[i]->ownIndex_ = i;
        own_.pop_back();
        break;
    }
    case Collider::Mode::Part:
        bodyChanged(*c.body_);
        break;
    case Collider::Mode::Out:
        break;
    }
    if (c.body_) eraseValue(c.body_->members_, &c);
    if (c.queuedForRebuild_) {
        eraseValue(pendingColliders_, &c);
        c.queuedForRebuild_ = false;
    }
    if (retire && c.serial_) {
        events_->retire(c.serial_);
        c.serial_ = 0;
    }
    c.mode_ = Collider::Mode::Out;
    c.body_ = nullptr;
}

void PhysicsWorld::addBody(PhysicsBody& b) {
    b.world_ = this;
    b.object().watchPose(b, kWatchBody);
    b.registryIndex_ = bodies_.size();
    bodies_.push_back(&b);
    bodyChanged(b);
    reattachAll(b);
}

void PhysicsWorld::removeBody(PhysicsBody& b) {
    takeOut(b);
    std::vector<Collider*> members = b.members_;
    for (Collider* c : members)
        unplace(*c, true); // their overlaps end without exits
    b.members_.clear();
    if (b.queuedForRebuild_) {
        eraseValue(pendingBodies_, &b);
        b.queuedForRebuild_ = false;
    }
    b.rigid_.reset();
    b.compound_.reset();
    b.velocity_ = b.angularVelocity_ = Vec3(0);
    size_t i = b.registryIndex_;
    bodies_[i] = bodies_.back();
    bodies_[i]->registryIndex_ = i;
    bodies_.pop_back();
    b.world_ = nullptr;
    b.object().unwatchPose(b);
    b.dirty_ = true;
    // The colliders go where they belong now: an ancestor's body, on their own, or waiting for this one.
    for (Collider* c : members)
        if (c->world_ == this) place(*c, 0);
}

void PhysicsWorld::reattachAll(PhysicsBody& b) {
    std::vector<Collider*> found;
    b.object().getComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (c->world_ != this) continue;
        PhysicsBody* want = c->object().getComponentInParent<PhysicsBody>();
        if (want == c->body_ && c->mode_ != Collider::Mode::Out) continue;
        unplace(*c, true);
        place(*c, 0);
    }
}

void PhysicsWorld::ensureShape(Collider& c) {
    const Vec3 scale = c.object().lossyScale();
    if (c.shape_ && !c.shapeDirty_ && scale == c.shapeScale_) return;
    c.shapeScale_ = scale;
    c.shapeDirty_ = false;
    Collider::ShapeKey key;
    if (!c.shapeKey(scale, key)) {
        c.shape_ = c.makeShape(scale);
        return;
    }
    std::weak_ptr<btCollisionShape>& slot = shapes_[{key.kind, key.a, key.b, key.c}];
    std::shared_ptr<btCollisionShape> shared = slot.lock();
    if (!shared) {
        shared = c.makeShape(scale);
        slot = shared;
        if (shapes_.size() > 64 && shapes_.size() > 2 * shapesAlive_) {
            std::erase_if(shapes_, [](auto& entry) { return entry.second.expired(); });
            shapesAlive_ = shapes_.size();
        }
    }
    c.shape_ = std::move(shared);
}

// --- pending changes ---

void PhysicsWorld::colliderShapeChanged(Collider& c) {
    switch (c.mode_) {
    case Collider::Mode::Part:
        bodyChanged(*c.body_);
        break;
    case Collider::Mode::Static:
    case Collider::Mode::Follower:
        if (!c.queuedForRebuild_) {
            c.queuedForRebuild_ = true;
            pendingColliders_.push_back(&c);
        }
        break;
    case Collider::Mode::Out:
        break;
    }
}

void PhysicsWorld::bodyChanged(PhysicsBody& b) {
    takeOut(b);
    if (!b.queuedForRebuild_) {
        b.queuedForRebuild_ = true;
        pendingBodies_.push_back(&b);
    }
}

void PhysicsWorld::takeOut(PhysicsBody& b) {
    b.dirty_ = true;
    forgetStaleBox(b);
    if (b.inBullet_) {
        structureChanged();
        world_->removeRigidBody(b.rigid_.get());
        b.inBullet_ = false;
    }
    // Nothing in Bullet may keep pointing at the parts' shapes while they change.
    if (b.rigid_) {
        if (!b.empty_) b.empty_ = std::make_unique<btEmptyShape>();
        b.rigid_->setCollisionShape(b.empty_.get());
    }
    b.compound_.reset();
    b.parts_.clear();
}

void PhysicsWorld::flush() {
    while (!pendingColliders_.empty() || !pendingBodies_.empty()) {
        std::vector<Collider*> colliders;
        colliders.swap(pendingColliders_);
        for (Collider* c : colliders) {
            c->queuedForRebuild_ = false;
            if (c->world_ == this && c->own_) replace(*c);
        }
        std::vector<PhysicsBody*> bodies;
        bodies.swap(pendingBodies_);
        for (PhysicsBody* b : bodies) {
            b->queuedForRebuild_ = false;
            if (b->world_ == this && b->dirty_) rebuild(*b);
        }
    }
}

void PhysicsWorld::rebuild(PhysicsBody& b) {
    takeOut(b);
    if (b.queuedForRebuild_) {
        eraseValue(pendingBodies_, &b);
        b.queuedForRebuild_ = false;
    }
    for (Collider* c : b.members_)
        if (c->mode_ == Collider::Mode::Part) b.parts_.push_back(c);

    SceneObject& o = b.object();
    const btTransform objectPose = poseOf(o);
    b.remoteParts_ = false;
    b.offset_ = Vec3(0);
    for (Collider* p : b.parts_) {
        ensureShape(*p);
        p->poseSeen_ = p->object().poseVersion();
        if (&p->object() != &o) b.remoteParts_ = true;
    }

    btCollisionShape* shape = nullptr;
    if (b.parts_.empty()) {
        if (!b.empty_) b.empty_ = std::make_unique<btEmptyShape>();
        shape = b.empty_.get();
    } else if (b.parts_.size() == 1 && !b.remoteParts_) {
        // A lone part is the body's shape itself, its centre the body's centre: no compound, whose
        // collisions cost a quarter more (a sheep's ball sits above its feet).
        shape = b.parts_[0]->shape_.get();
        b.offset_ = o.lossyScale() * b.parts_[0]->center();
    } else {
        b.compound_ = std::make_unique<btCompoundShape>(true, int(b.parts_.size()));
        const btTransform toBody = objectPose.inverse();
        for (Collider* p : b.parts_)
            b.compound_->addChildShape(toBody * poseOf(*p), p->shape_.get());
        shape = b.compound_.get();
    }

    const btTransform pose = poseOf(o, b.offset_);
    const float mass = b.kinematic_ ? 0.0f : std::max(b.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic_) {
        if (b.parts_.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a ball of radius 0.5
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.rigid_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        b.rigid_ = std::make_unique<btRigidBody>(info);
        if (!b.kinematic_) {
            b.rigid_->setLinearVelocity(toBt(b.velocity_));
            b.rigid_->setAngularVelocity(toBt(b.angularVelocity_ / 57.29577951f));
        }
        b.velocity_ = b.angularVelocity_ = Vec3(0);
    } else {
        b.rigid_->setCollisionShape(shape);
        b.rigid_->setMassProps(mass, inertia);
        b.rigid_->setWorldTransform(pose);
    }
    b.rigid_->setInterpolationWorldTransform(pose);
    b.rigid_->updateInertiaTensor();
    int flags = b.rigid_->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.rigid_->setCollisionFlags(flags);
    b.rigid_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.rigid_->forceActivationState(b.kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.rigid_->setDeactivationTime(0);
    const bool single = b.parts_.size() == 1 && &b.parts_[0]->object() == &o;
    b.proxy_ = PhysicsProxy{
        b.parts_.size() == 1 ? b.parts_[0] : nullptr, &b, o.layer(), false, !b.kinematic_, !b.parts_.empty()};
    b.proxy_.byParts = !single;
    for (Collider* p : b.parts_)
        p->proxy_.layer = p->object().layer(); // what rays look at
    b.rigid_->setUserPointer(&b.proxy_);
    structureChanged();
    world_->addRigidBody(b.rigid_.get(), filterGroup(b.proxy_), filterMask(settings_, b.proxy_.layer));
    noteInMovingTree(*b.rigid_);
    b.applyGravity();
    b.applyDamping();
    b.applyFreeze();
    b.inBullet_ = true;
    b.dirty_ = false;
    b.poseSeen_ = o.poseVersion();
}

// --- transforms ---

void PhysicsWorld::syncTransforms() {
    sync(false, true);
}

void PhysicsWorld::sync(bool forStep, bool withBodies) {
    flush();
    // This pass looks at everything the list of moved objects would name.
    if (withBodies) {
        scene_.takeMovedWatched(movedObjects_);
        movedKept_ = 0;
    }
    std::vector<Collider*> moved; // colliders that may belong to another body now
    for (PhysicsBody* b : bodies_) {
        if (!withBodies) break;
        if (!b->inBullet_) continue;
        SceneObject& o = b->object();
        if (forStep && o.layer() != b->proxy_.layer) {
            b->proxy_.layer = o.layer();
            refreshPairs(*b->rigid_);
        }
        if (forStep && b->proxy_.byParts)
            for (Collider* p : b->parts_)
                p->proxy_.layer = p->object().layer();
        if (o.poseVersion() != b->poseSeen_) pushBody(*b, !forStep); // the step updates boxes
        if (b->remoteParts_) updateParts(*b, moved);
        if (forStep && b->rigid_) b->stepVelocity_ = toVec3(b->rigid_->getLinearVelocity());
    }
    for (Collider* c : own_) {
        SceneObject& o = c->object();
        if (forStep && o.layer() != c->proxy_.layer) {
            c->proxy_.layer = o.layer();
            refreshPairs(*c->own_);
        }
        pushOwnIfMoved(*c, moved);
    }
    placeAgain(moved);
    flush();
}

void PhysicsWorld::pushOwnIfMoved(Collider& c, std::vector<Collider*>& moved) {
    SceneObject& o = c.object();
    if (o.poseVersion() == c.poseSeen_) return;
    if (o.getComponentInParent<PhysicsBody>() != c.body_)
        moved.push_back(&c);
    else
        pushOwn(c);
}

void PhysicsWorld::placeAgain(const std::vector<Collider*>& moved) {
    for (Collider* c : moved) {
        if (c->world_ != this) continue;
        unplace(*c, true);
        place(*c, 0);
    }
}

bool PhysicsWorld::unseenBy(const SceneObject& o, uint32_t rayMask) const {
    // A lone body of layers the ray does not look for. Colliders of their own are pushed at once (they
    // are few), and so are bodies with parts elsewhere, whose parts may have gone to other bodies.
    for (const SceneObject::PoseWatcher& w : o.poseWatchers())
        if (w.kind == kWatchBody) {
            const auto* b = static_cast<const PhysicsBody*>(w.behaviour);
            if (b->world_ == this && b->inBullet_ && (b->remoteParts_ || (rayLayers(*b) & rayMask)))
                return false;
        } else if (w.kind == kWatchCollider) {
            const auto* c = static_cast<const Collider*>(w.behaviour);
            if (c->world_ != this) continue;
            if (c->own_ || (c->body_ && c->body_->remoteParts_)) return false;
        }
    return true;
}

void PhysicsWorld::syncMoved(uint32_t rayMask) {
    flush();
    // What was left for an earlier ray is still unseen by this one when it looks for no more layers.
    const size_t from = (rayMask & ~movedKeptFor_) == 0 ? movedKept_ : 0;
    movedKeptFor_ = rayMask;
    movedKept_ = scene_.takeMovedWatched(movedObjects_, from,
                                         [&](const SceneObject& o) { return unseenBy(o, rayMask); });
    std::vector<Collider*> moved; // colliders that may belong to another body now
    for (SceneObject* o : movedObjects_)
        for (const SceneObject::PoseWatcher& w : o->poseWatchers()) {
            if (w.kind == kWatchBody) {
                auto* b = static_cast<PhysicsBody*>(w.behaviour);
                if (b->world_ != this || !b->inBullet_) continue;
                // A body the ray cannot see moves now, its box later: most rays look for the floor,
                // between sheep that game code moves one by one.
                if (o->poseVersion() != b->poseSeen_) pushBody(*b, (rayLayers(*b) & rayMask) != 0);
                if (b->remoteParts_) updateParts(*b, moved);
            } else if (w.kind == kWatchCollider) {
                auto* c = static_cast<Collider*>(w.behaviour);
                if (c->world_ != this) continue;
                if (c->own_)
                    pushOwnIfMoved(*c, moved);
                else if (PhysicsBody* b = c->body_; b && b->inBullet_ && b->remoteParts_)
                    updateParts(*b, moved);
            }
        }
    placeAgain(moved);
    flush();
}

// --- the broadphase's two trees ---

namespace {
uint32_t layersOf(const btBroadphaseProxy& p) {
    const uint32_t g = uint32_t(p.m_collisionFilterGroup);
    return (g & kByParts) ? ~0u : 1u << (g & kLayerBits); // a body by parts: its parts' layers vary
}
} // namespace

void PhysicsWorld::updateAabb(btCollisionObject& o) {
    world_->updateSingleAabb(&o);
    noteInMovingTree(o);
    if (const btBroadphaseProxy* p = o.getBroadphaseHandle()) movedOnLayers(layersOf(*p));
}

void PhysicsWorld::noteInMovingTree(const btCollisionObject& o) {
    // Bullet puts new and moved proxies into its moving tree.
    if (const btBroadphaseProxy* p = o.getBroadphaseHandle()) treeLayers_[0] |= layersOf(*p);
}

void PhysicsWorld::countTreeLayers() {
    // A step moves proxies between the trees (resting ones to the second); count again what each holds.
    uint32_t layers[2] = {0, 0};
    const btCollisionObjectArray& all = world_->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
        if (const auto* p = static_cast<const btDbvtProxy*>(all[i]->getBroadphaseHandle()))
            layers[p->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0] |= layersOf(*p);
    treeLayers_[0] = layers[0];
    treeLayers_[1] = layers[1];
}

void PhysicsWorld::pushBody(PhysicsBody& b, bool boxNow) {
    SceneObject& o = b.object();
    btTransform t = poseOf(o, b.offset_);
    b.rigid_->setWorldTransform(t);
    movedOnLayers(rayLayers(b));
    if (!b.kinematic_) {
        // A teleport keeps the velocity; Bullet would not wake the body by itself.
        b.rigid_->setInterpolationWorldTransform(t);
        b.rigid_->activate(true);
    }
    b.poseSeen_ = o.poseVersion();
    for (Collider* p : b.parts_)
        if (&p->object() == &o && o.lossyScale() != p->shapeScale_) {
            bodyChanged(b);
            return;
        }
    if (boxNow) {
        updateAabb(*b.rigid_);
        forgetStaleBox(b);
    } else if (!b.aabbStale_) {
        b.aabbStale_ = true;
        staleBoxes_.push_back(&b);
        staleLayers_ |= rayLayers(b);
    }
}

uint32_t PhysicsWorld::rayLayers(const PhysicsBody& b) {
    return b.proxy_.byParts ? ~0u : 1u << b.proxy_.layer;
}

void PhysicsWorld::updateStaleBoxes() {
    for (PhysicsBody* b : staleBoxes_) {
        b->aabbStale_ = false;
        if (b->inBullet_) updateAabb(*b->rigid_);
    }
    staleBoxes_.clear();
    staleLayers_ = 0;
}

void PhysicsWorld::forgetStaleBox(PhysicsBody& b) {
    if (!b.aabbStale_) return;
    b.aabbStale_ = false;
    std::erase(staleBoxes_, &b);
}

void PhysicsWorld::updateParts(PhysicsBody& b, std::vector<Collider*>& moved) {
    if (!b.compound_) return;
    const btTransform toBody = poseOf(b.object()).inverse();
    bool changed = false;
    for (size_t i = 0; i < b.parts_.size(); ++i) {
        Collider& p = *b.parts_[i];
        if (p.object().poseVersion() == p.poseSeen_) continue;
        p.poseSeen_ = p.object().poseVersion();
        if (&p.object() != &b.object() && p.object().getComponentInParent<PhysicsBody>() != &b) {
            moved.push_back(&p);
            continue;
        }
        if (p.object().lossyScale() != p.shapeScale_) {
            bodyChanged(b);
            return;
        }
        btTransform local = toBody * poseOf(p);
        const btTransform& old = b.compound_->getChildTransform(int(i));
        if ((local.getOrigin() - old.getOrigin()).length2() < 1e-12f &&
            std::abs(local.getRotation().dot(old.getRotation())) > 0.9999999f)
            continue;
        b.compound_->updateChildTransform(int(i), local, false);
        changed = true;
    }
    if (changed) {
        b.compound_->recalculateLocalAabb();
        if (!b.kinematic_) b.rigid_->activate(true);
        updateAabb(*b.rigid_);
    }
}

void PhysicsWorld::pushOwn(Collider& c) {
    SceneObject& o = c.object();
    c.poseSeen_ = o.poseVersion();
    if (o.lossyScale() != c.shapeScale_) {
        colliderShapeChanged(c); // rebuilt at the pose it has then
        return;
    }
    btTransform t = poseOf(c);
    c.own_->setWorldTransform(t);
    if (c.mode_ == Collider::Mode::Static) {
        c.own_->setInterpolationWorldTransform(t);
        wakeForOneStep(*c.own_);
    }
    updateAabb(*c.own_);
}

const std::vector<btCollisionObject*>* PhysicsWorld::fewHolding(uint32_t mask) {
    if (layerIndexDirty_) {
        for (auto& list : layerIndex_)
            list.clear();
        const btCollisionObjectArray& all = world_->getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i)
            if (const btBroadphaseProxy* p = all[i]->getBroadphaseHandle()) {
                const uint32_t g = uint32_t(p->m_collisionFilterGroup);
                layerIndex_[(g & kByParts) ? kLayers : (g & kLayerBits)].push_back(all[i]);
            }
        layerIndexDirty_ = false;
        fewFor_.reset();
    }
    if (fewFor_ == mask) return fewFits_ ? &few_ : nullptr; // the floor rays of a frame ask alike
    fewFor_ = mask;
    few_ = layerIndex_[kLayers]; // bodies by parts may hold any layer
    fewFits_ = few_.size() <= kFewObjects;
    for (int layer = 0; layer < kLayers && fewFits_; ++layer)
        if ((mask >> layer) & 1u) {
            // A crowded layer (the flock's) is counted, not copied.
            const std::vector<btCollisionObject*>& list = layerIndex_[layer];
            fewFits_ = few_.size() + list.size() <= kFewObjects;
            if (fewFits_) few_.insert(few_.end(), list.begin(), list.end());
        }
    return fewFits_ ? &few_ : nullptr;
}

void PhysicsWorld::wakeForOneStep(btCollisionObject& o) {
    // Static objects sleep so that bodies asleep on them cost nothing; one that moved or changed must
    // take part in one step for its pairs to be brought up to date.
    if (o.getActivationState() != ISLAND_SLEEPING) return;
    o.setActivationState(ACTIVE_TAG);
    woken_.push_back(&o);
}

void PhysicsWorld::refreshPairs(btCollisionObject& o) {
    // The layer changed: new filter words, and the pairs found again under them.
    const PhysicsProxy& p = *proxyOf(&o);
    o.getBroadphaseHandle()->m_collisionFilterGroup = filterGroup(p);
    o.getBroadphaseHandle()->m_collisionFilterMask = filterMask(settings_, p.layer);
    world_->refreshBroadphaseProxy(&o);
    structureChanged();
    noteInMovingTree(o);
    if (o.isStaticObject())
        wakeForOneStep(o);
    else
        o.activate(true);
}

void PhysicsWorld::writeBack() {
    auto moving = [](const PhysicsBody* b) {
        return b->inBullet_ && !b->kinematic_ && b->rigid_->isActive();
    };
    auto write = [this](PhysicsBody* b) {
        SceneObject& o = b->object();
        const btTransform& t = b->rigid_->getWorldTransform();
        const Quat rotation = toQuat(t.getRotation());
        const Vec3 position = toVec3(t.getOrigin()) - rotation * b->offset_;
        // An awake body at rest only trembles by far less than a micrometre a step: its object, and
        // the dozen below it, keep their poses (and nobody has to bring them up to date).
        if (o.poseVersion() == b->poseSeen_) {
            const Vec3 moved = position - o.position();
            if (glm::dot(moved, moved) < kStillSquared &&
                std::abs(glm::dot(rotation, o.rotation())) >= kStillDot)
                return;
        }
        o.setPositionAndRotation(position, rotation);
        movedOnLayers(rayLayers(*b));
        b->poseSeen_ = o.poseVersion();
        for (Collider* p : b->parts_)
            p->poseSeen_ = p->object().poseVersion();
    };
    for (PhysicsBody* b : bodies_)
        if (moving(b)) write(b);
    // A body under another moving body was carried along when that one was written after it: write it
    // again, so nested bodies move as the simulation says.
    for (int pass = 0; pass < 4; ++pass) {
        bool again = false;
        for (PhysicsBody* b : bodies_)
            if (moving(b) && b->object().poseVersion() != b->poseSeen_) {
                write(b);
                again = true;
            }
        if (!again) break;
    }
}

// --- the frame ---

void PhysicsWorld::physicsStep(Scene&, float dt) {
    ++steps_;
    sync(true, true);
    // Boxes left for the step: Bullet recomputes those of active objects as it starts (a moved body was
    // woken); one put to sleep since it moved gets its box here.
    for (PhysicsBody* b : staleBoxes_) {
        b->aabbStale_ = false;
        if (b->inBullet_ && !b->rigid_->isActive()) updateAabb(*b->rigid_);
    }
    staleBoxes_.clear();
    staleLayers_ = 0;
    gDeactivationTime = settings_.sleepAfter; // Bullet keeps it for every world at once
    world_->stepSimulation(dt, 0, dt);
    countTreeLayers();
    for (btCollisionObject* o : woken_)
        o->setActivationState(ISLAND_SLEEPING);
    woken_.clear();
    writeBack();
    // Bodies are where Bullet put them; only the colliders that follow them are behind. Rays cast
    // before anything else moves need no full pass.
    sync(false, false);
    // Everything written back is in Bullet already: the list of moved objects starts again empty.
    scene_.takeMovedWatched(movedObjects_);
    movedKept_ = 0;
    events_->collect(*dispatcher_, uint32_t(scene_.behaviourEpoch()));
    events_->deliver();
}

// --- queries ---

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::optional<uint32_t> layerMask, TriggerRays triggers) {
    float length = glm::length(direction);
    if (!(maxDistance > 0) || !(length > 1e-12f) || !std::isfinite(length) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return std::nullopt;
    const uint32_t mask = layerMask ? *layerMask : settings_.defaultRayMask();
    syncMoved(mask);
    if (staleLayers_ & mask) updateStaleBoxes();
    return search(origin, direction / length, std::min(maxDistance, kLongestRay), mask,
                  triggerLayersFor(triggers));
}

uint32_t PhysicsWorld::triggerLayersFor(TriggerRays triggers) const {
    return triggers == TriggerRays::Hit      ? ~0u
           : triggers == TriggerRays::Ignore ? 0u
                                             : (settings_.raysHitTriggers ? ~0u : settings_.rayTriggerLayers);
}

std::optional<RaycastHit> PhysicsWorld::search(const Vec3& origin, const Vec3& dir, float reach,
                                               uint32_t mask, uint32_t triggerLayers) {
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RaySearch search(from, to, mask, triggerLayers);
    // Most rays look for the floor: a handful of objects, cheaper to test one by one than to find in
    // trees that hold the whole flock.
    if (const std::vector<btCollisionObject*>* few = fewHolding(mask))
        search.run(*few);
    else
        search.run(*broadphase_, treeLayers_);
    Collider* collider = search.collider();
    if (!collider) return std::nullopt;

    RaycastHit hit;
    hit.collider = collider;
    hit.body = collider->body_;
    hit.object = &collider->hitObject();
    hit.distance = search.fraction() * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = search.normal();
    return hit;
}

// --- rays straight down ---

void PhysicsWorld::movedOnLayers(uint32_t layers) {
    if (layers == ~0u) {
        ++structureEpoch_;
        return;
    }
    for (uint32_t rest = layers; rest; rest &= rest - 1)
        ++layerEpoch_[std::countr_zero(rest)];
}

uint64_t PhysicsWorld::stampFor(uint32_t mask) const {
    // Every count only grows, so their sum changes whenever one of them does.
    uint64_t stamp = structureEpoch_ + layerEpoch_[kLayers];
    for (uint32_t rest = mask; rest; rest &= rest - 1)
        stamp += layerEpoch_[std::countr_zero(rest)];
    return stamp;
}

uint32_t PhysicsWorld::rememberFace(const RaycastHit& hit, uint32_t mask, uint32_t triggerLayers) {
    Collider& c = *hit.collider;
    if (c.mode_ != Collider::Mode::Static || !c.own_ || hit.normal.y <= 0) return ~0u;
    // A box, or a plane's slab: one box in a compound.
    const btCollisionShape* shape = c.own_->getCollisionShape();
    btTransform at = c.own_->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = *static_cast<const btCompoundShape*>(shape);
        if (compound.getNumChildShapes() != 1) return ~0u;
        at = at * compound.getChildTransform(0);
        shape = compound.getChildShape(0);
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return ~0u;
    const std::vector<btCollisionObject*>* few = fewHolding(mask);
    if (!few) return ~0u;

    const uint64_t stamp = stampFor(mask);
    uint32_t slot = ~0u;
    for (uint32_t i = 0; i < faces_.size(); ++i) {
        const Face& f = faces_[i];
        if (f.stamp == stamp && f.serial == c.serial_ && f.mask == mask && f.triggerLayers == triggerLayers &&
            f.normal == hit.normal)
            return i;                                             // another shadow found it already
        if (slot == ~0u && f.stamp != stampFor(f.mask)) slot = i; // out of date: reused
    }
    if (slot == ~0u) {
        if (faces_.size() >= 64) return ~0u; // a scene of many floors is left to its rays
        slot = uint32_t(faces_.size());
        faces_.emplace_back();
    }
    Face& f = faces_[slot];
    f.serial = c.serial_;
    f.mask = mask;
    f.triggerLayers = triggerLayers;
    f.stamp = stamp;
    f.collider = &c;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btMatrix3x3 toLocal = at.getBasis().transpose();
    const btVector3 localNormal = toLocal * toBt(hit.normal);
    f.boxCentre = toVec3(at.getOrigin());
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            f.toLocal[col][row] = toLocal[row][col];
    f.axis = localNormal.closestAxis();
    f.half = toVec3(half);
    f.normal = hit.normal;
    // The face's centre: a point of its plane.
    btVector3 centre(0, 0, 0);
    centre[f.axis] = localNormal[f.axis] > 0 ? half[f.axis] : -half[f.axis];
    f.point = toVec3(at * centre);
    // Anything else a ray with this mask could meet above the face's lowest corner stands in the way
    // within its box.
    btScalar lowest = BT_LARGE_FLOAT;
    for (int corner = 0; corner < 4; ++corner) {
        btVector3 p = centre;
        const int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
        p[u] = (corner & 1) ? half[u] : -half[u];
        p[v] = (corner & 2) ? half[v] : -half[v];
        lowest = std::min(lowest, (at * p).y());
    }
    f.others.clear();
    for (const btCollisionObject* o : *few) {
        if (o == c.own_.get()) continue;
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (p->m_aabbMax.y() < lowest) continue;
        f.others.push_back(
            {p->m_aabbMin.x(), p->m_aabbMin.z(), p->m_aabbMax.x(), p->m_aabbMax.z(), p->m_aabbMax.y()});
    }
    return slot;
}

std::optional<RaycastHit> PhysicsWorld::raycastDown(const Vec3& origin, float maxDistance, uint32_t layerMask,
                                                    GroundMemo& memo) {
    if (!(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return std::nullopt;
    syncMoved(layerMask);
    if (staleLayers_ & layerMask) updateStaleBoxes();
    const float reach = std::min(maxDistance, kLongestRay);
    const uint32_t triggerLayers = triggerLayersFor(TriggerRays::FromSettings);
    if (memo.face < faces_.size()) {
        const Face& f = faces_[memo.face];
        // The stamp first: a collider that left the world (and may be gone) changed it.
        if (f.stamp == stampFor(layerMask) && f.mask == layerMask && f.triggerLayers == triggerLayers &&
            f.collider->serial_ == f.serial) {
            // Where the vertical line meets the face's plane, and whether that lies on the face.
            const float down =
                origin.y -
                (f.point.y -
                 (f.normal.x * (origin.x - f.point.x) + f.normal.z * (origin.z - f.point.z)) / f.normal.y);
            const Vec3 at = f.toLocal * (origin - Vec3(0, down, 0) - f.boxCentre);
            const int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
            bool clear =
                down >= 0 && down < reach && std::abs(at[u]) <= f.half[u] && std::abs(at[v]) <= f.half[v];
            const float y = origin.y - down;
            for (size_t i = 0; clear && i < f.others.size(); ++i) {
                const Face::Other& b = f.others[i];
                clear = b.top < y || origin.x < b.x0 || origin.x > b.x1 || origin.z < b.z0 || origin.z > b.z1;
            }
            if (clear) {
                ++groundRaysRemembered_;
                RaycastHit hit;
                hit.collider = f.collider;
                hit.object = &f.collider->hitObject();
                hit.distance = down;
                hit.point = origin - Vec3(0, down, 0);
                hit.normal = f.normal;
                return hit;
            }
        }
    }
    std::optional<RaycastHit> hit = search(origin, Vec3(0, -1, 0), reach, layerMask, triggerLayers);
    memo.face = hit ? rememberFace(*hit, layerMask, triggerLayers) : ~0u;
    return hit;
}

} // namespace eng
