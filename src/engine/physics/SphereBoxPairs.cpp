/*
 * Gives Bullet a direct formula for contacts between spheres and boxes. useSphereBoxPairs
 * registers a creator for each order of the two shapes, and the dispatcher then makes one
 * SphereBox per pair. Its processCollision finds the box point nearest the sphere's centre and
 * reports at most one contact per call into the pair's manifold, which lives on between calls. The
 * swapped flag, fixed at creation, tells which side is the sphere.
 */
#include "engine/physics/SphereBoxPairs.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>
#include <new>

namespace eng {

namespace {

class SphereBox : public btActivatingCollisionAlgorithm {
public:
    // A manifold may be handed in; otherwise one is requested, with the sphere as first body and
    // the box as second. If the dispatcher refuses the pair, manifold_ stays null and
    // processCollision does nothing.
    SphereBox(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
              const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped)
        : btActivatingCollisionAlgorithm(info, a, b), manifold_(manifold), swapped_(swapped) {
        const btCollisionObject* sphere = (swapped ? b : a)->getCollisionObject();
        const btCollisionObject* box = (swapped ? a : b)->getCollisionObject();
        if (!manifold_ && m_dispatcher->needsCollision(sphere, box)) {
            manifold_ = m_dispatcher->getNewManifold(sphere, box);
            own_ = true;
        }
    }
    // A manifold that was handed in belongs to its giver and is not released here.
    ~SphereBox() override {
        if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!manifold_) return;
        const btCollisionObjectWrapper* sphereSide = swapped_ ? b : a;
        const btCollisionObjectWrapper* boxSide = swapped_ ? a : b;
        const btScalar r = static_cast<const btSphereShape*>(sphereSide->getCollisionShape())->getRadius();
        const btVector3 half =
            static_cast<const btBoxShape*>(boxSide->getCollisionShape())->getHalfExtentsWithMargin();
        const btTransform& pose = boxSide->getWorldTransform();
        const btVector3 centre = sphereSide->getWorldTransform().getOrigin();
        const btVector3 c = pose.invXform(centre); // the ball's centre in the box's frame

        // Clamping gives the box point nearest the centre. With half 1 on each axis, centre (0,
        // 1.4, 0) and radius 0.5, it is (0, 1, 0): the gap is 0.4 and the distance -0.1, an
        // overlap.
        btVector3 nearest(btClamped(c.x(), -half.x(), half.x()), btClamped(c.y(), -half.y(), half.y()),
                          btClamped(c.z(), -half.z(), half.z()));
        btVector3 normal(0, 0, 0); // out of the box, towards the ball, box frame
        btScalar distance;
        const btVector3 away = c - nearest;
        const btScalar gap2 = away.length2();
        // With almost no gap, `away` has no usable direction to divide out, so the other branch
        // picks a face.
        if (gap2 > SIMD_EPSILON * SIMD_EPSILON) {
            const btScalar gap = std::sqrt(gap2);
            normal = away / gap;
            distance = gap - r;
        } else {
            // The centre is inside: out through the nearest face.
            int axis = 0;
            // With half (1, 2, 1) and centre (0.7, 0, 0) the depths are 0.3, 2 and 1, so x wins.
            // The normal is +x, and radius 0.5 gives a distance of -0.8.
            btScalar depth = half.x() - std::abs(c.x());
            for (int i = 1; i < 3; ++i)
                if (half[i] - std::abs(c[i]) < depth) {
                    depth = half[i] - std::abs(c[i]);
                    axis = i;
                }
            normal[axis] = c[axis] < 0 ? -1 : 1;
            nearest[axis] = half[axis] * normal[axis];
            distance = -depth - r;
        }
        // The result must know the manifold before a point is added or refreshed.
        result->setPersistentManifold(manifold_);
        // The threshold is above zero, so a sphere just short of touching already gets a contact.
        if (distance < manifold_->getContactBreakingThreshold()) {
            // On the manifold's second side, the box, whichever way round the pair came (the result
            // turns the points round itself).
            result->addContactPoint(pose.getBasis() * normal, pose * nearest, distance);
        }
        // Runs even when no point was added, so old points are dropped once the shapes part.
        if (own_) result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A full fraction of 1 means that this pair never shortens a body's motion.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_ && own_) out.push_back(manifold_);
    }

    struct Create : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            // The memory comes from the dispatcher, and Bullet gives it back there after calling
            // the destructor, so plain new must not be used.
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBox));
            return new (memory) SphereBox(info.m_manifold, info, a, b, m_swapped);
        }
    };

private:
    btPersistentManifold* manifold_;
    bool own_ = false;
    bool swapped_;
};

} // namespace

void useSphereBoxPairs(btCollisionDispatcher& dispatcher) {
    // Static because the dispatcher keeps only the pointers, which must stay valid as long as it
    // does.
    static SphereBox::Create sphereBox, boxSphere;
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

} // namespace eng
