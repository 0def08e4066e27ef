/*
 * Casts one segment against the physics objects and keeps the nearest hit. Candidates from the
 * trees or from a short list go through process, which filters by layer and trigger bits, then
 * test, which solves spheres and single-box compounds by formula and hands other shapes to Bullet.
 * They share hit_: an accepted hit lowers its fraction, so reach() shrinks and cuts off later
 * boxes and shapes. Build it, run it, then read the results; the normal means something only after
 * a hit.
 */
#include "engine/physics/RaySearch.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsBody.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

// Bullet calls this from rayTestSingle. The returned fraction becomes its new limit, so farther
// triangles of the same mesh are not reported afterwards.
btScalar RaySearch::ClosestHit::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                                bool normalInWorldSpace) {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Copied even when it is nullptr, so that a body part hit earlier does not stay named as the
    // collider of a nearer object.
    collider = testing;
    return r.m_hitFraction;
}

// The two ends must differ, since the direction is divided by the length. With a unit direction,
// the box tests give plain distances.
RaySearch::RaySearch(const btVector3& from, const btVector3& to, uint32_t layerMask, uint32_t triggerLayers)
    : origin_(from), length_((to - from).length()), mask_(layerMask), triggers_(triggerLayers),
      stack_(scratch()) {
    from_.setIdentity();
    from_.setOrigin(from);
    to_.setIdentity();
    to_.setOrigin(to);
    direction_ = (to - from) / length_;
    for (int i = 0; i < 3; ++i) {
        // A ray straight down has x and z of 0. A large finite number stands in for infinity,
        // which would give NaN when multiplied by a zero offset to a box side.
        inverse_[i] = direction_[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction_[i];
        signs_[i] = inverse_[i] < 0;
    }
}

// One stack per thread keeps its memory between rays. Two searches must not be inside run at once
// on a thread, as each clears it.
std::vector<RaySearch::Visit>& RaySearch::scratch() {
    thread_local std::vector<Visit> s;
    return s;
}

// Objects that are one collider were tested with nullptr, so their collider is looked up here,
// once for the final hit instead of for each candidate.
Collider* RaySearch::collider() const {
    if (hit_.collider || !hit_.m_collisionObject) return hit_.collider;
    const PhysicsProxy* p = proxyOf(hit_.m_collisionObject);
    return p ? p->collider : nullptr;
}

Vec3 RaySearch::normal() const {
    return glm::normalize(toVec3(hit_.normal));
}

void RaySearch::run(const btDbvtBroadphase& broadphase, const uint32_t treeLayers[2]) {
    // Bullet keeps moving and resting proxies in two trees; they are walked as one, so a hit in either
    // prunes the other.
    stack_.clear();
    Visit roots[2];
    int n = 0;
    for (int t = 0; t < 2; ++t) {
        const btDbvt& tree = broadphase.m_sets[t];
        btScalar enter;
        if (tree.m_root && (treeLayers[t] & mask_) && entersBox(tree.m_root, enter))
            roots[n++] = {tree.m_root, enter};
    }
    // The stack pops from its end, so the farther root goes in first: with entries at 3 and 8, the
    // root at 8 is pushed, then the one at 3.
    if (n == 2 && roots[0].enter < roots[1].enter) std::swap(roots[0], roots[1]);
    for (int i = 0; i < n; ++i)
        stack_.push_back(roots[i]);
    while (!stack_.empty()) {
        const Visit v = stack_.back();
        stack_.pop_back();
        if (v.enter > reach()) continue; // a nearer hit was found since it was pushed
        // Must be asked before the children are read: in Bullet's nodes a leaf's data shares its
        // storage with the child pointers.
        if (v.node->isleaf()) {
            process(static_cast<const btBroadphaseProxy*>(v.node->data));
            continue;
        }
        const btDbvtNode* c0 = v.node->childs[0];
        const btDbvtNode* c1 = v.node->childs[1];
        btScalar e0, e1;
        const bool in0 = entersBox(c0, e0), in1 = entersBox(c1, e1);
        // The tree's nodes lie all over memory: start loading the next level now.
        if (in0) prefetchBelow(c0);
        if (in1) prefetchBelow(c1);
        // The nearer child is popped first.
        if (in0 && in1) {
            stack_.push_back(e0 <= e1 ? Visit{c1, e1} : Visit{c0, e0});
            stack_.push_back(e0 <= e1 ? Visit{c0, e0} : Visit{c1, e1});
        } else if (in0) {
            stack_.push_back({c0, e0});
        } else if (in1) {
            stack_.push_back({c1, e1});
        }
    }
}

// The list is taken in its own order, without sorting; hits still shorten the reach for the
// objects after them. Each object needs a broadphase proxy, and its box must be up to date or the
// ray can miss it.
void RaySearch::run(const std::vector<btCollisionObject*>& objects) {
    for (btCollisionObject* o : objects) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        const btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
        btScalar enter;
        if (btRayAabb2(origin_, inverse_, signs_, bounds, enter, 0, reach())) process(p);
    }
}

void RaySearch::prefetchBelow(const btDbvtNode* node) {
    if (node->isleaf()) {
        __builtin_prefetch(node->data);
    } else {
        __builtin_prefetch(node->childs[0]);
        __builtin_prefetch(node->childs[1]);
    }
}

// A negative `enter` means the ray starts inside the box, which still counts; boxes wholly behind
// the origin are refused.
bool RaySearch::entersBox(const btDbvtNode* node, btScalar& enter) const {
    const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
    return btRayAabb2(origin_, inverse_, signs_, bounds, enter, 0, reach());
}

void RaySearch::process(const btBroadphaseProxy* proxy) {
    // Most candidates are turned down from the broadphase's own words, without reading further.
    const uint32_t g = uint32_t(proxy->m_collisionFilterGroup);
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!(g & kByParts)) {
        const uint32_t layer = g & kLayerBits;
        // A trigger needs its layer's bit in both masks, a solid only in mask_. On layer 3 with
        // mask_ 8 and triggers_ 0, a solid is tested and a trigger is dropped.
        if (!((mask_ >> layer) & 1u) || ((g & kTrigger) && !((triggers_ >> layer) & 1u))) return;
        test(nullptr, o, o->getCollisionShape(), o->getWorldTransform());
        return;
    }
    const PhysicsProxy* p = proxyOf(o);
    if (!p || !p->body) return;
    const PhysicsBody& b = *p->body;
    // Part i must be child i of the compound: the index alone ties a shape to its collider and so
    // to its layer.
    for (size_t i = 0; i < b.parts_.size(); ++i) {
        Collider& c = *b.parts_[i];
        if (!((mask_ >> c.proxy_.layer) & 1u)) continue; // parts are never triggers
        if (b.compound_)
            test(&c, o, b.compound_->getChildShape(int(i)),
                 o->getWorldTransform() * b.compound_->getChildTransform(int(i)));
        else
            test(&c, o, o->getCollisionShape(), o->getWorldTransform());
    }
}

void RaySearch::test(Collider* c, btCollisionObject* o, const btCollisionShape* shape,
                     const btTransform& at) {
    // Set before any shape is tested, because addSingleResult reads it during Bullet's calls.
    hit_.testing = c;
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        break;
    case COMPOUND_SHAPE_PROXYTYPE: {
        // A plane's slab (MeshCollider): one box below the plane, solved exactly.
        const auto& compound = *static_cast<const btCompoundShape*>(shape);
        if (compound.getNumChildShapes() == 1 &&
            compound.getChildShape(0)->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            testBox(c, o, *static_cast<const btBoxShape*>(compound.getChildShape(0)),
                    at * compound.getChildTransform(0));
            return;
        }
        btCollisionWorld::rayTestSingle(from_, to_, o, shape, at, hit_);
        return;
    }
    default:
        btCollisionWorld::rayTestSingle(from_, to_, o, shape, at, hit_);
        return;
    }
    // The most common shape, solved exactly: |origin + t dir - centre| = r for the smallest t >= 0.
    const btVector3 oc = origin_ - at.getOrigin();
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    // With a unit direction the quadratic is t² + 2bt + c2 = 0. From 10 above the centre of a
    // sphere of radius 2, looking down: b = -10, c2 = 96, d = 4, so t = 10 - 2 = 8.
    const btScalar b = oc.dot(direction_), c2 = oc.length2() - r * r;
    const btScalar d = b * b - c2;
    if (c2 <= 0 || d < 0) return; // starts inside (it passes out unseen), or misses
    const btScalar t = -b - std::sqrt(d);
    // Drops spheres behind the origin. At equal distance the hit found first stays.
    if (t < 0 || t >= reach()) return;
    hit_.m_closestHitFraction = t / length_;
    hit_.m_collisionObject = o;
    hit_.normal = (oc + direction_ * t) / (r > 0 ? r : 1);
    hit_.collider = c;
}

void RaySearch::testBox(Collider* c, btCollisionObject* o, const btBoxShape& box, const btTransform& at) {
    // Slabs in the box's own frame: the ray enters at the largest of the three entry distances.
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btMatrix3x3& basis = at.getBasis();
    // A vector times the matrix applies its transpose, which for a rotation is the inverse.
    // Lengths are kept, so distances in the box's frame are also world distances.
    const btVector3 from = (origin_ - at.getOrigin()) * basis;
    const btVector3 dir = direction_ * basis;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < btScalar(1e-12)) {
            if (std::abs(from[i]) > half[i]) return; // runs beside the box
            continue;
        }
        // For half 1, from 5 and dir -1 this gives 6 and 4, swapped to enter at 4 and leave at 6.
        btScalar t0 = (-half[i] - from[i]) / dir[i], t1 = (half[i] - from[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // Starting inside, it passes out unseen (as for spheres).
    if (axis < 0 || enter > leave || enter < 0 || enter >= reach()) return;
    btVector3 normal(0, 0, 0);
    // The face entered looks against the ray: moving down in the box's frame, it meets the top,
    // whose normal is +1.
    normal[axis] = dir[axis] > 0 ? -1 : 1;
    hit_.m_closestHitFraction = enter / length_;
    hit_.m_collisionObject = o;
    hit_.normal = basis * normal;
    hit_.collider = c;
}

} // namespace eng
