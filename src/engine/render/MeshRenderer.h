#pragma once
// MeshRenderer: a textured triangle mesh (ground, water, level geometry) in its object's pose.
// Material i paints triangle list i of the mesh (the last material paints any further lists).
// Texture coordinates are the mesh's, times the material's tiling, plus its "_MainTex" offset, so a
// behaviour that moves that offset every frame scrolls the texture (water, conveyor belts).

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureRepeat.h"

#include <memory>
#include <vector>

namespace eng {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh; // mesh asset name ("Plane", "Quad", "Cube" or meshes/NAME.json); default none
    std::vector<Material> materials; // this renderer's own materials; default none (plain white)

    // Material `index` of this renderer, nullptr when out of range.
    Material* material(int index);
    // The first material's queue (2000 without materials).
    int renderQueue() const override;
    void paint(FramePainter& painter) override;

    static void describe(ClassBuilder<MeshRenderer>& c);

private:
    struct Piece {
        std::shared_ptr<const Mesh> mesh; // meshes do not change once drawn
        Vec2 tiling{0}, offset{0};
        bool textured = false;
        bool flat = false;            // every triangle in one plane: no depth sorting needed
        std::vector<TexVertex> local; // object space, three per triangle, uv within one repeat
    };
    const Piece& pieces(size_t submesh, const Material& m);
    std::vector<Piece> cache_;
    std::vector<TexVertex> world_;
};

} // namespace eng
