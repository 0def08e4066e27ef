/*
 * Moves the marker's object to the ground point under a fresh pointer press. Each frame it asks
 * the screen UI first whether it holds the press, then casts a ray from the main camera and cuts
 * it with the horizontal plane at groundHeight. A press that gives no such point leaves the object
 * and the count as they were.
 */
#include "engine/ui/PointerMarker.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ScreenUi.h"

#include <cmath>
#include <cstdio>

namespace eng {

void PointerMarker::describe(ClassBuilder<PointerMarker>& c) {
    c.field("groundHeight", &PointerMarker::groundHeight, "y of the ground plane, world units; default 0");
    c.field("burst", &PointerMarker::burst, "particles shot at each press; default 12");
    c.state("presses", &PointerMarker::presses);
    c.op("NextColour", &PointerMarker::NextColour);
}
ENG_REGISTER(PointerMarker)

void PointerMarker::NextColour() {
    static const Color kColours[] = {
        {0.95f, 0.3f, 0.3f, 1}, {1, 0.8f, 0.2f, 1}, {0.4f, 0.6f, 1, 1}, {1, 1, 1, 1}};
    colour_ = (colour_ + 1) % 4;
    if (auto* r = object().getComponent<SpriteRenderer>()) r->color = kColours[colour_];
    log().info("Marker colour " + std::to_string(colour_));
}

void PointerMarker::onFrame() {
    Input& in = engine().input();
    if (!in.pointerPressed()) return;
    if (auto* ui = ScreenUi::of(scene()); ui && ui->pointerCaptured()) return;
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    Camera::Ray ray = cam->screenPointToRay(in.pressPosition());
    // A ray almost level with the ground would make the division below blow up.
    if (std::abs(ray.direction.y) < 1e-6f) return;
    // From a camera at height 10 with direction.y -0.5 and ground 0, t = -10 / -0.5 = 20.
    float t = (groundHeight - ray.origin.y) / ray.direction.y;
    // A negative t puts the plane behind the ray's start, as when pressing the sky.
    if (t < 0) return;
    Vec3 hit = ray.at(t);
    Vec3 p = object().position();
    object().setPosition({hit.x, p.y, hit.z}); // keeps its own height above the ground
    ++presses;
    if (auto* e = object().getComponent<ParticleEmitter>()) e->emit(burst);
    char text[64];
    std::snprintf(text, sizeof text, "Marker at (%.2f, %.2f)", hit.x, hit.z);
    log().info(text);
}

} // namespace eng
