#pragma once
// A capsule: a cylinder with half-sphere ends, standing along one of the object's local axes.

#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    static void describe(ClassBuilder<CapsuleCollider>& c);

    enum class Direction { X = 0, Y = 1, Z = 2 };

    // Level data: radius of the ends, local units; default 0.5; 0 or more.
    float radius() const { return radius_; }
    void setRadius(float r);
    // Level data: total length from end to end, local units; default 2; 0 or more (a length below twice
    // the radius gives a ball).
    float height() const { return height_; }
    void setHeight(float h);
    // Level data: the local axis it stands along; default Y.
    Direction direction() const { return direction_; }
    void setDirection(Direction d);

    Bounds bounds() const override;

protected:
    bool shapeKey(const Vec3& scale, ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;

private:
    // Radius and half the straight middle part, for a given absolute scale.
    void scaledSize(const Vec3& scale, float& radius, float& halfSegment) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
};

} // namespace eng
