/*
 * Turns a screen point into the first world object under it. The screen UI is asked first, then
 * the camera builds the ray and the physics world casts it; failing any of these gives an empty
 * result.
 */
#include "game/input/PointerRay.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenUi.h"

namespace {
constexpr float kDebugRaySeconds = 20;
}

std::optional<PointerHit> castPointerRay(eng::Behaviour& from, eng::Vec2 screen, float length,
                                         std::optional<eng::Color> debugColor) {
    eng::Scene& scene = from.scene();
    // A gesture that began on the screen UI belongs to it, not to the world beneath.
    if (eng::ScreenUi* ui = eng::ScreenUi::of(scene); ui && ui->pointerCaptured()) return std::nullopt;
    eng::Camera* camera = eng::Camera::main(scene);
    eng::PhysicsWorld* physics = scene.system<eng::PhysicsWorld>();
    if (!camera || !physics) return std::nullopt;
    eng::Camera::Ray ray = camera->screenPointToRay(screen);
    // Recorded before the cast, so a ray that misses is drawn too.
    if (debugColor)
        from.engine().debugDraw().ray(ray.origin, ray.direction * length, *debugColor, kDebugRaySeconds,
                                      from.time().gameTime);
    std::optional<eng::RaycastHit> hit = physics->raycast(ray.origin, ray.direction, length);
    // A hit without an object counts as a miss, so callers may use `object` of a returned hit
    // without a null check.
    if (!hit || !hit->object) return std::nullopt;
    return PointerHit{hit->object, hit->point, hit->normal, hit->distance};
}
