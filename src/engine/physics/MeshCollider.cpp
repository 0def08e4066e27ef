/*
 * Turns a triangle list, a plane or a box description into collision shapes. The setters only
 * store values and mark the shape dirty; checkMesh judges them later, in validate and in
 * makeShape. buildMesh expands each description into vertices and triangles for bounds() and for
 * the triangle shape, while a plane collides as a solid slab. Bullet keeps raw pointers to the
 * triangles or slab, so this class owns them and holds the previous ones through a replacement.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/core/Log.h"

#include "engine/physics/PhysicsBody.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>
#include <string>

ENG_ENUM(eng::MeshCollider::Shape, "MeshCollider.Shape", {{"Triangles", 0}, {"Plane", 1}, {"Box", 2}})

namespace eng {

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    c.base<Collider>();
    c.property<Shape>(
        "shape", [](const MeshCollider& m) { return m.shape(); },
        [](MeshCollider& m, Shape s) { m.setShape(s); }, true,
        "Triangles (vertices and triangles), Plane (size.x by size.z, facing up) or Box; default Triangles");
    c.property<Vec3>(
        "size", [](const MeshCollider& m) { return m.size(); }, [](MeshCollider& m, Vec3 s) { m.setSize(s); },
        true, "plane or box size, local units; default [1, 1, 1]");
    // Vertices and triangles are set one property at a time, each setter passing the other list
    // through unchanged. The pair may not match in between, so indexes are not checked here.
    c.property<std::vector<Vec3>>(
        "vertices", [](const MeshCollider& m) { return m.vertices(); },
        [](MeshCollider& m, std::vector<Vec3> v) { m.setMesh(std::move(v), m.triangles_); }, true,
        "vertex positions [x, y, z], local units; default none");
    c.property<std::vector<int>>(
        "triangles", [](const MeshCollider& m) { return m.triangles(); },
        [](MeshCollider& m, std::vector<int> t) { m.setMesh(m.vertices_, std::move(t)); }, true,
        "three vertex indexes per triangle; default none");
    c.validate([](const MeshCollider& m) -> std::string {
        std::string e = m.checkMesh();
        if (!e.empty()) return e;
        // The nearest body decides: a kinematic one may carry the mesh, a dynamic one is refused.
        PhysicsBody* body = m.object().getComponentInParent<PhysicsBody>();
        if (body && !body->isKinematic())
            return "a MeshCollider is static geometry and cannot belong to the dynamic PhysicsBody on \"" +
                   body->object().path() +
                   "\" (make that body kinematic or use box, sphere or capsule colliders)";
        return {};
    });
}
ENG_REGISTER(MeshCollider)

MeshCollider::MeshCollider() = default;
// Defined here, where btTriangleMesh and btBoxShape are complete types, as the unique_ptr members
// need to delete them.
MeshCollider::~MeshCollider() = default;

void MeshCollider::setShape(Shape s) {
    // In this class shape_ is the kind of description, not the Bullet shape that Collider keeps
    // under the same name.
    shape_ = s;
    shapeChanged();
}

void MeshCollider::setSize(const Vec3& s) {
    size_ = s;
    shapeChanged();
}

// Both lists are taken by value and moved in, so passing one of the collider's own lists makes a
// copy first and cannot empty it halfway.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

std::string MeshCollider::checkMesh() const {
    auto sizeText = [&] { return Codec<Vec3>::write(size_).dump(); };
    switch (shape_) {
    case Shape::Plane:
        // A plane ignores size.y, so that may be 0 or negative. The negated test also refuses NaN.
        if (!(size_.x > 0 && size_.z > 0)) return "a Plane needs size x and z above 0, got " + sizeText();
        return {};
    case Shape::Box:
        if (!(size_.x > 0 && size_.y > 0 && size_.z > 0))
            return "a Box needs a size above 0 on every axis, got " + sizeText();
        return {};
    case Shape::Triangles:
        break;
    }
    if (triangles_.empty() || vertices_.empty())
        return "needs vertices and triangles, or shape Plane or Box with a size";
    // Checked before the indexes, so a list of 7 entries is reported by its length even when each
    // index is in range.
    if (triangles_.size() % 3 != 0)
        return "triangles must list three vertex indexes per triangle, got " +
               std::to_string(triangles_.size());
    // Stops at the first bad index. With 4 vertices, 3 is the highest index accepted.
    for (size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] < 0 || size_t(triangles_[i]) >= vertices_.size())
            return "triangles[" + std::to_string(i) + "]: vertex index " + std::to_string(triangles_[i]) +
                   " out of range (" + std::to_string(vertices_.size()) + " vertices)";
    return {};
}

// Expands without checking: a Triangles mesh is copied as it stands, so callers that follow the
// indexes must call checkMesh first.
void MeshCollider::buildMesh(std::vector<Vec3>& v, std::vector<int>& t) const {
    Vec3 h = 0.5f * size_;
    switch (shape_) {
    case Shape::Plane:
        v = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
        // This order makes the normals point to +y for positive sizes.
        t = {0, 2, 1, 0, 3, 2};
        return;
    case Shape::Box:
        v.clear();
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
        // therefore (+x, -y, +z), and the triangle indexes rely on this numbering.
        for (int i = 0; i < 8; ++i)
            v.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
        // Two triangles per face: -x, +x, -y, +y, -z, +z.
        t = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
             2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
        return;
    case Shape::Triangles:
        v = vertices_;
        t = triangles_;
        return;
    }
}

Bounds MeshCollider::bounds() const {
    std::vector<Vec3> v;
    std::vector<int> t;
    buildMesh(v, t);
    // With no vertices the bounds shrink to a point at the centre, which also keeps v[0] from
    // being read.
    if (v.empty()) return {worldCenter(), worldCenter()};
    const SceneObject& o = object();
    // Starts from a real vertex, since a default box would draw the world origin into the result.
    Bounds b{o.transformPoint(center() + v[0]), o.transformPoint(center() + v[0])};
    for (const Vec3& p : v)
        b.encapsulate(o.transformPoint(center() + p));
    return b;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) {
    std::vector<Vec3> v;
    std::vector<int> t;
    buildMesh(v, t);
    // A bad mesh gets an empty shape before any index is followed. The owned triangles and slab
    // are left alone here, because the shape still in use may point to them.
    if (!checkMesh().empty()) {
        log().error("MeshCollider on " + object().path() + ": " + checkMesh() + "; it collides with nothing");
        return std::make_unique<btEmptyShape>();
    }
    if (shape_ == Shape::Plane) {
        // The slab hangs below the plane: its top face is the plane, so what stands or lands on the plane
        // rests where it did on triangles.
        const float x = 0.5f * std::abs(size_.x * scale.x), z = 0.5f * std::abs(size_.z * scale.z);
        // At scale.y 1 the half thickness is 0.1, so the slab reaches 0.2 below the plane; at
        // scale.y 3 it reaches 0.6. The floor of 1e-3 keeps some thickness when scale.y is 0.
        const float y = 0.5f * kPlaneThickness * std::max(std::abs(scale.y), 1e-3f);
        // The old shape, which points to the old slab or triangles, goes when the caller replaces it.
        retiredMesh_ = std::move(mesh_);
        // This frees whatever the rebuild before last left here, and keeps the latest slab alive
        // for the shape about to be replaced.
        retiredSlab_ = std::move(slab_);
        slab_ = std::make_unique<btBoxShape>(btVector3(x, y, z));
        // One child needs no bounding tree, and the compound exists only to shift the slab down.
        // It does not own its child, so slab_ must outlive it.
        auto shape = std::make_unique<btCompoundShape>(false, 1);
        btTransform below;
        below.setIdentity();
        below.setOrigin(btVector3(0, -y, 0));
        shape->addChildShape(below, slab_.get());
        return shape;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    // The scale is applied to the vertices themselves, so the finished shape needs no scaling of
    // its own.
    auto at = [&](int i) {
        return btVector3(v[size_t(i)].x * scale.x, v[size_t(i)].y * scale.y, v[size_t(i)].z * scale.z);
    };
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        mesh->addTriangle(at(t[i]), at(t[i + 1]), at(t[i + 2]));
    // The constructor builds the search tree from the triangles, so all of them must be added
    // first.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    // The old shape, which points into the old triangles, goes when the caller replaces it.
    retiredMesh_ = std::move(mesh_);
    // Retired as well, since the collider may have been a plane before this rebuild.
    retiredSlab_ = std::move(slab_);
    mesh_ = std::move(mesh);
    return shape;
}

} // namespace eng
