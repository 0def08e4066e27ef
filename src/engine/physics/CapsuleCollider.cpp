/*
 * Turns a radius, a total height and an axis into a Bullet capsule and into world bounds.
 * scaledSize does the conversion for bounds(), shapeKey() and makeShape(), so the three agree on
 * the size. The setters refuse bad numbers, while the described radius and height properties store
 * them for validate to report and scaledSize clamps negative ones to 0.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/Log.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>
#include <string>

ENG_ENUM(eng::CapsuleCollider::Direction, "CapsuleCollider.Direction", {{"X", 0}, {"Y", 1}, {"Z", 2}})

namespace eng {

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.base<Collider>();
    c.property<float>(
        "radius", [](const CapsuleCollider& s) { return s.radius(); },
        [](CapsuleCollider& s, float r) {
            s.radius_ = r;
            s.shapeChanged();
        },
        true, "radius of the ends, local units; default 0.5; 0 or more");
    c.property<float>(
        "height", [](const CapsuleCollider& s) { return s.height(); },
        [](CapsuleCollider& s, float h) {
            s.height_ = h;
            s.shapeChanged();
        },
        true, "length from end to end, local units; default 2; 0 or more");
    c.property<Direction>(
        "direction", [](const CapsuleCollider& s) { return s.direction(); },
        [](CapsuleCollider& s, Direction d) { s.setDirection(d); }, true, "local axis X, Y or Z; default Y");
    c.validate([](const CapsuleCollider& s) -> std::string {
        // Written as a negated test so that NaN, which fails every comparison, is reported as
        // well.
        if (!(s.radius_ >= 0)) return "radius must be 0 or more, got " + std::to_string(s.radius_);
        if (!(s.height_ >= 0)) return "height must be 0 or more, got " + std::to_string(s.height_);
        return {};
    });
}
ENG_REGISTER(CapsuleCollider)

void CapsuleCollider::setRadius(float r) {
    if (!(r >= 0)) {
        log().error("CapsuleCollider on " + object().path() + ": radius must be 0 or more, got " +
                    std::to_string(r));
        return;
    }
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!(h >= 0)) {
        log().error("CapsuleCollider on " + object().path() + ": height must be 0 or more, got " +
                    std::to_string(h));
        return;
    }
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(Direction d) {
    direction_ = d;
    shapeChanged();
}

// A capsule's ends stay round under uneven scale, so the larger of the two cross-axis scales sets
// the radius. With direction Y, radius 0.5, height 2 and scale (2, 3, 1), the radius is 1 and
// halfSegment is 0.5 * 2 * 3 - 1 = 2, giving a total length of 6. When the height is less than
// twice the radius, halfSegment stops at 0 and a ball remains.
void CapsuleCollider::scaledSize(const Vec3& scale, float& radius, float& halfSegment) const {
    int axis = int(direction_);
    float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    radius = std::max(0.0f, radius_) * across;
    halfSegment = std::max(0.0f, 0.5f * std::max(0.0f, height_) * std::abs(scale[axis]) - radius);
}

Bounds CapsuleCollider::bounds() const {
    float radius, halfSegment;
    scaledSize(object().lossyScale(), radius, halfSegment);
    Vec3 axis(0);
    axis[int(direction_)] = 1;
    Vec3 along = object().rotation() * axis * halfSegment;
    Vec3 c = worldCenter();
    // A capsule is a ball swept along a segment, so its reach is the segment's reach plus the
    // radius on every axis. The default capsule at scale 1 has ext (0.5, 1, 0.5) when upright.
    Vec3 ext = glm::abs(along) + Vec3(radius);
    return {c - ext, c + ext};
}

bool CapsuleCollider::shapeKey(const Vec3& scale, ShapeKey& key) const {
    float radius, halfSegment;
    scaledSize(scale, radius, halfSegment);
    // The direction is part of the kind because equal sizes along different axes need different
    // Bullet shapes.
    key = {3 + int(direction_), radius, halfSegment};
    return true;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) {
    float radius, halfSegment;
    scaledSize(scale, radius, halfSegment);
    // Bullet's capsule height is the distance between the centres of the two ends, without the
    // ends themselves, hence 2 * halfSegment and not the full height.
    switch (direction_) {
    case Direction::X:
        return std::make_unique<btCapsuleShapeX>(radius, 2 * halfSegment);
    case Direction::Z:
        return std::make_unique<btCapsuleShapeZ>(radius, 2 * halfSegment);
    default:
        return std::make_unique<btCapsuleShape>(radius, 2 * halfSegment);
    }
}

} // namespace eng
