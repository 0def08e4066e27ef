#pragma once
// A static triangle mesh for floors and level geometry, given as vertices and triangles or as a plane or
// box shorthand. Both faces of every triangle collide and stop rays. A mesh may belong to a kinematic body
// (it then moves with it) but never to a dynamic one.
//
// A plane is not made of triangles: it is a thin solid slab whose top face is the plane (kPlaneThickness
// below it), since a ball rolling on two big triangles costs Bullet several times what a box costs.

#include "engine/physics/Collider.h"

#include <vector>

class btBoxShape;
class btTriangleMesh;

namespace eng {

class MeshCollider : public Collider {
public:
    static void describe(ClassBuilder<MeshCollider>& c);
    MeshCollider();
    ~MeshCollider() override;

    enum class Shape {
        Triangles = 0, // `vertices` and `triangles`
        Plane = 1,     // a flat rectangle facing up: size.x by size.z
        Box = 2,       // the six faces of a box of `size`
    };

    // Level data: how the mesh is given; default Triangles.
    Shape shape() const { return shape_; }
    void setShape(Shape s);
    // Level data: plane and box size, local units; default (1, 1, 1).
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);
    // Level data: vertex positions, local units; default none.
    const std::vector<Vec3>& vertices() const { return vertices_; }
    // Level data: three vertex indexes per triangle; default none.
    const std::vector<int>& triangles() const { return triangles_; }
    // Replaces the mesh (Shape::Triangles).
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

    // The mesh as vertices and triangles, whatever the shorthand (local units, before the centre offset).
    void buildMesh(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;
    // "" or what is wrong with the mesh fields.
    std::string checkMesh() const;

    Bounds bounds() const override;

    // How far a plane's slab reaches below the plane, local units.
    static constexpr float kPlaneThickness = 0.2f;

protected:
    bool shapeKey(const Vec3&, ShapeKey&) const override { return false; }
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
    bool isMesh() const override { return true; }

private:
    Shape shape_ = Shape::Triangles;
    Vec3 size_{1};
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::unique_ptr<btTriangleMesh> mesh_;        // the triangles the Bullet shape points into
    std::unique_ptr<btTriangleMesh> retiredMesh_; // those of the shape being replaced
    std::unique_ptr<btBoxShape> slab_;            // a plane's solid part
    std::unique_ptr<btBoxShape> retiredSlab_;
};

} // namespace eng
