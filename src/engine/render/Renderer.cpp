/*
 * Enrols a renderer with its scene's RenderWorld on enable and takes it out on disable, skipping
 * both when the scene has none, and supplies default sort point and visibility answers that
 * subclasses may override.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderWorld.h"

namespace eng {

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.field("sortingOrder", &Renderer::sortingOrder,
            "drawing order among transparent things, lower first; default 0");
}
ENG_REGISTER(Renderer)

Vec3 Renderer::sortPoint() const {
    return object().position();
}

Renderer::InView Renderer::inView(const CameraView&) const {
    return InView::Maybe;
}

void Renderer::onEnable() {
    if (auto* w = RenderWorld::of(scene())) w->addRenderer(this);
}

void Renderer::onDisable() {
    if (auto* w = RenderWorld::of(scene())) w->removeRenderer(this);
}

} // namespace eng
