#pragma once
// A ball-shaped collider. Its radius grows with the largest axis of the object's scale.

#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    static void describe(ClassBuilder<SphereCollider>& c);

    // Level data: radius in local units; default 0.5; 0 or more.
    float radius() const { return radius_; }
    void setRadius(float r);

    Bounds bounds() const override;
    // The radius in world units.
    float worldRadius() const;

protected:
    bool shapeKey(const Vec3& scale, ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;

private:
    float radius_ = 0.5f;
};

} // namespace eng
