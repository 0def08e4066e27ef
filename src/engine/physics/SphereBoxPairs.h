#pragma once
// Contacts between a sphere and a box, solved exactly: the nearest point of the box to the ball's
// centre. Bullet's default set meets this pair with its general convex test, which costs several
// times as much, and its own sphere-box test (left out of that set) reports contacts only once the
// ball has sunk in. This one reports them within the contact threshold, as Bullet's sphere-triangle
// test does, so a ball rests on a box as it rests on a triangle. A sheep on the floor's slab
// (MeshCollider plane) or against a wall is this pair.

class btCollisionDispatcher;

namespace eng {

// Registers the pair in `dispatcher` (the engine's world and the bench's bare one).
void useSphereBoxPairs(btCollisionDispatcher& dispatcher);

} // namespace eng
