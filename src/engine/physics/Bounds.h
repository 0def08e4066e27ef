#pragma once
// An axis-aligned box in world space: what Collider::bounds() answers.

#include "engine/core/Math.h"

namespace eng {

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    // Inside or on a face.
    bool contains(const Vec3& p) const;
    // The point of the box nearest to p (p itself when inside).
    Vec3 closestPoint(const Vec3& p) const;
    // Straight-line distance from p to the box; 0 when p is inside.
    float distance(const Vec3& p) const;
    // True when the two boxes overlap or touch.
    bool intersects(const Bounds& other) const;
    // Grows the box to take in p.
    void encapsulate(const Vec3& p);
};

} // namespace eng
