/*
 * Adds to a texture offset every late frame and writes it to one material of the object's mesh
 * renderer. The offset advances before any check, so a missing or disabled renderer stops the
 * write but not the count.
 */
#include "game/camera/ScrollingUVs.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

void ScrollingUVs::describe(eng::ClassBuilder<ScrollingUVs>& c) {
    c.field("materialIndex", &ScrollingUVs::materialIndex, "which of the renderer's materials; default 0");
    c.field("uvAnimationRate", &ScrollingUVs::uvAnimationRate, "texture units per second; default (1, 0)");
    c.field("textureName", &ScrollingUVs::textureName, "texture property; default \"_MainTex\"");
    c.state("uvOffset", &ScrollingUVs::uvOffset);
}
ENG_REGISTER(ScrollingUVs)

void ScrollingUVs::onLateFrame() {
    // With the default rate and a frame of 0.02 s, this adds (0.02, 0).
    uvOffset += uvAnimationRate * time().frameTime;
    auto* renderer = object().getComponent<eng::MeshRenderer>();
    if (!renderer) {
        // One flag covers both failures, so an instance logs either a missing renderer or a
        // missing material, whichever comes first.
        if (!reported_) log().error("No MeshRenderer on " + object().name() + " to scroll");
        reported_ = true;
        return;
    }
    if (!renderer->enabled()) return;
    eng::Material* material = renderer->material(materialIndex);
    if (!material) {
        if (!reported_)
            log().error("No material " + std::to_string(materialIndex) + " on " + object().name() +
                        " to scroll");
        reported_ = true;
        return;
    }
    material->setTextureOffset(textureName, uvOffset);
}
