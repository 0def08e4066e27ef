/*
 * Answers point and box queries by comparing each axis separately, which needs min to be no
 * greater than max on every axis.
 */
#include "engine/physics/Bounds.h"

namespace eng {

bool Bounds::contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

Vec3 Bounds::closestPoint(const Vec3& p) const {
    return glm::clamp(p, min, max);
}

float Bounds::distance(const Vec3& p) const {
    return glm::length(p - closestPoint(p));
}

bool Bounds::intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
}

// Start from a real point: a default Bounds already holds the origin and would keep it inside.
void Bounds::encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

} // namespace eng
