/*
 * Turns an object's pose and the camera's fields into a CameraView, and answers the game's point
 * and ray queries through it. Each query builds its own view, so no projection is kept here that
 * could go stale. Enabling and disabling add the camera to the scene's RenderWorld and remove it,
 * and the main camera is looked up there too.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderWorld.h"

namespace eng {

ENG_ENUM(Camera::ClearMode, "Camera.ClearMode", {{"SolidColor", 0}, {"Nothing", 1}})
ENG_ENUM(Camera::SortMode, "Camera.SortMode", {{"Default", 0}, {"Perspective", 1}, {"Orthographic", 2}})

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("orthographicSize", &Camera::orthographicSize, "half the view's height, world units; default 5");
    c.field("nearClip", &Camera::nearClip, "near plane, world units in front of the camera; default 0.3");
    c.field("farClip", &Camera::farClip, "far plane, world units; default 1000");
    c.field("background", &Camera::background, "clear colour; default light sky blue");
    c.field("clearMode", &Camera::clearMode, "SolidColor or Nothing; default SolidColor");
    c.field("depth", &Camera::depth, "cameras draw in increasing depth; default 0");
    c.field("cullingMask", &Camera::cullingMask, "layer bits drawn; default -1 (all)");
    c.field("transparencySortMode", &Camera::transparencySortMode, "Default, Perspective or Orthographic");
    c.field("sizeFromMain", &Camera::sizeFromMain, "draws with the main camera's size; default false");
    c.property<float>(
        "pixelWidth", [](const Camera& k) { return k.pixelWidth(); }, nullptr, false);
    c.property<float>(
        "pixelHeight", [](const Camera& k) { return k.pixelHeight(); }, nullptr, false);
}
ENG_REGISTER(Camera)

float Camera::pixelWidth() const {
    return engine().input().screenSize.x;
}
float Camera::pixelHeight() const {
    return engine().input().screenSize.y;
}
float Camera::aspect() const {
    return view().aspect();
}

CameraView Camera::view(Vec2 pixels) const {
    CameraView v;
    v.position = object().position();
    v.rotation = object().rotation();
    v.orthographicSize = orthographicSize;
    // Reads the main camera's own field, not its view, so the lookup goes one step and cannot
    // recurse. With no main camera, or when this is the main one, the camera keeps its own size.
    if (sizeFromMain)
        if (const Camera* m = main(scene()); m && m != this) v.orthographicSize = m->orthographicSize;
    v.pixels = pixels;
    v.nearClip = nearClip;
    v.farClip = farClip;
    return v;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return view().screenToWorld(screen);
}
Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return view().worldToScreen(world);
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    // On a 1280 x 720 target, viewport (0.5, 0.5) becomes screen (640, 360); the depth passes
    // through unchanged.
    return screenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec3 s = worldToScreenPoint(world);
    float w = pixelWidth(), h = pixelHeight();
    // A target without width or height yields 0 on that axis instead of dividing by zero.
    return {w > 0 ? s.x / w : 0.0f, h > 0 ? s.y / h : 0.0f, s.z};
}

Camera::Ray Camera::screenPointToRay(const Vec2& screen) const {
    CameraView v = view();
    // The projection is orthographic, so all rays of one view are parallel and only the origin
    // moves with the screen point.
    return {v.screenToWorld({screen.x, screen.y, nearClip}), v.forward()};
}

Camera::SortMode Camera::effectiveSortMode() const {
    return transparencySortMode == SortMode::Perspective ? SortMode::Perspective : SortMode::Orthographic;
}

// For a point offset by (3, 0, 4) from a camera looking along +z, Perspective gives the length 5
// and Orthographic the depth 4.
float Camera::sortDistance(const Vec3& world) const {
    Vec3 p = object().position();
    if (effectiveSortMode() == SortMode::Perspective) return glm::length(world - p);
    return glm::dot(world - p, object().forward());
}

Camera* Camera::main(const Scene& scene) {
    RenderWorld* w = RenderWorld::of(scene);
    return w ? w->mainCamera() : nullptr;
}

Camera* Camera::main(const Engine& engine) {
    return engine.scene() ? main(*engine.scene()) : nullptr;
}

// A scene may have no RenderWorld; the camera is then not listed, and main returns nullptr for
// that scene.
void Camera::onEnable() {
    if (auto* w = RenderWorld::of(scene())) w->addCamera(this);
}

void Camera::onDisable() {
    if (auto* w = RenderWorld::of(scene())) w->removeCamera(this);
}

} // namespace eng
