/*
 * Turns a local radius and the object's scale into a world-space ball, given out as bounds and as
 * a Bullet sphere. Both radius setters end in shapeChanged(). shapeKey() and makeShape() must keep
 * computing the same scaled radius, so that a key matches the shape built for it.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/core/Log.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.base<Collider>();
    c.property<float>(
        "radius", [](const SphereCollider& s) { return s.radius(); },
        [](SphereCollider& s, float r) {
            s.radius_ = r;
            s.shapeChanged();
        },
        true, "local units; default 0.5; 0 or more");
    c.validate([](const SphereCollider& s) -> std::string {
        if (!(s.radius_ >= 0)) return "radius must be 0 or more, got " + std::to_string(s.radius_);
        return {};
    });
}
ENG_REGISTER(SphereCollider)

void SphereCollider::setRadius(float r) {
    // Negated so that NaN, which fails every ordered comparison, is refused along with negative
    // values.
    if (!(r >= 0)) {
        log().error("SphereCollider on " + object().path() + ": radius must be 0 or more, got " +
                    std::to_string(r));
        return;
    }
    radius_ = r;
    shapeChanged();
}

// Absolute values keep a mirrored axis from giving a negative radius: scale (-3, 1, 2) yields 3,
// so radius 0.5 becomes 1.5.
static float largestAxis(const Vec3& s) {
    return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

float SphereCollider::worldRadius() const {
    return radius_ * largestAxis(object().lossyScale());
}

Bounds SphereCollider::bounds() const {
    Vec3 c = worldCenter();
    Vec3 r(worldRadius());
    return {c - r, c + r};
}

bool SphereCollider::shapeKey(const Vec3& scale, ShapeKey& key) const {
    // The property's setter lambda stores its value unchecked, so a negative radius counts as 0
    // here.
    key = {1, std::max(0.0f, radius_) * largestAxis(scale)};
    return true;
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) {
    return std::make_unique<btSphereShape>(std::max(0.0f, radius_) * largestAxis(scale));
}

} // namespace eng
