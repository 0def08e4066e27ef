/*
 * Turns a local size and the object's scale into a Bullet box and into world bounds. The box is
 * built from half extents without rotation, while bounds() applies the object's rotation itself.
 * Sizes can arrive through setSize, which refuses bad values, or through the described property,
 * which stores them for validate to report.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/core/Log.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

// NaN fails these comparisons too, so it is refused like a negative size.
static bool nonNegative(const Vec3& v) {
    return v.x >= 0 && v.y >= 0 && v.z >= 0;
}

static std::string vecText(const Vec3& v) {
    return Codec<Vec3>::write(v).dump();
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.base<Collider>();
    c.property<Vec3>(
        "size", [](const BoxCollider& s) { return s.size(); },
        [](BoxCollider& s, Vec3 v) {
            s.size_ = v;
            s.shapeChanged();
        },
        true, "full size along the local axes, local units; default [1, 1, 1]");
    c.validate([](const BoxCollider& s) -> std::string {
        if (!nonNegative(s.size_)) return "size must be 0 or more on every axis, got " + vecText(s.size_);
        return {};
    });
}
ENG_REGISTER(BoxCollider)

void BoxCollider::setSize(const Vec3& s) {
    if (!nonNegative(s)) {
        log().error("BoxCollider on " + object().path() + ": size must be 0 or more on every axis, got " +
                    vecText(s));
        return;
    }
    size_ = s;
    shapeChanged();
}

// The columns of r are the local axes in world space, and each adds its absolute reach to every
// world axis. A cube with half size 1 turned 45 degrees about Y gets ext of about (1.41, 1, 1.41).
Bounds BoxCollider::bounds() const {
    Vec3 half = 0.5f * size_ * glm::abs(object().lossyScale());
    glm::mat3 r = glm::mat3_cast(object().rotation());
    Vec3 ext(0);
    for (int axis = 0; axis < 3; ++axis)
        ext += glm::abs(r[axis]) * half[axis];
    Vec3 c = worldCenter();
    return {c - ext, c + ext};
}

// Must use the same half extents as makeShape, since colliders with equal keys share one shape.
// Kind 2 keeps boxes apart from capsules, which use 3 to 5.
bool BoxCollider::shapeKey(const Vec3& scale, ShapeKey& key) const {
    Vec3 h = 0.5f * glm::max(size_, Vec3(0)) * glm::abs(scale);
    key = {2, h.x, h.y, h.z};
    return true;
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) {
    Vec3 h = 0.5f * glm::max(size_, Vec3(0)) * glm::abs(scale);
    btVector3 half(h.x, h.y, h.z);
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet rounds boxes by a margin taken from inside; thin boxes need a thinner one.
    float thinnest = std::min({half.x(), half.y(), half.z()});
    // With a margin of 0.04 and a thinnest half extent of 0.02, the margin becomes 0.01, which
    // still fits inside the box.
    if (thinnest < box->getMargin()) box->setMargin(thinnest * 0.5f);
    return box;
}

} // namespace eng
