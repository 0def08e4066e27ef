#pragma once
// A box-shaped collider, turned with its object.

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    static void describe(ClassBuilder<BoxCollider>& c);

    // Level data: full size along the object's local axes, local units; default (1, 1, 1); each 0 or more.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

    Bounds bounds() const override;

protected:
    bool shapeKey(const Vec3& scale, ShapeKey& key) const override;
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;

private:
    Vec3 size_{1};
};

} // namespace eng
