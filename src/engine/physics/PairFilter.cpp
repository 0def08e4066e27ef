/*
 * Decides which pairs the broadphase passes on. filterGroup packs a proxy's layer and flags into
 * one integer and filterMask packs its row of the layer matrix, so most tests in
 * needBroadphaseCollision are plain bit operations.
 */
#include "engine/physics/PairFilter.h"

namespace eng {

int filterGroup(const PhysicsProxy& p) {
    // Masking keeps the layer from spilling into the flag bits.
    uint32_t g = uint32_t(p.layer) & kLayerBits;
    if (p.body) g |= kHasBody;
    if (p.dynamic) g |= kDynamic;
    if (p.trigger) g |= kTrigger;
    if (p.collides) g |= kCollides;
    if (p.follower) g |= kFollower;
    if (p.byParts) g |= kByParts;
    return int(g);
}

// Bit n stands for layer n: a layer that collides with 0 and 3 gets 9.
int filterMask(const Settings& s, int layer) {
    uint32_t m = 0;
    for (int other = 0; other < Settings::kLayers; ++other)
        if (s.layersCollide(layer, other)) m |= 1u << other;
    return int(m);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const uint32_t g0 = uint32_t(p0->m_collisionFilterGroup), g1 = uint32_t(p1->m_collisionFilterGroup);
    // Both sides must have kCollides; the next two tests need a flag on either side.
    if (!(g0 & g1 & kCollides)) return false;
    if (!((g0 | g1) & kHasBody)) return false;              // static against static
    if (!((g0 | g1) & (kTrigger | kDynamic))) return false; // two solids and nothing simulated
    if (!((uint32_t(p0->m_collisionFilterMask) >> (g1 & kLayerBits)) & 1u)) return false; // the matrix
    // The bits show that both have a body but not which one, so the proxies are compared.
    if (((g0 | g1) & kFollower) && (g0 & g1 & kHasBody)) // a body never meets its own colliders
        return proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject))->body !=
               proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject))->body;
    return true;
}

} // namespace eng
