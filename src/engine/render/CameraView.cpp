/*
 * Maps world points to screen pixels and back by undoing or applying the camera's pose, with the
 * camera's axis at the target's centre.
 */
#include "engine/render/CameraView.h"

namespace eng {

float CameraView::viewDepth(const Vec3& world) const {
    return glm::dot(world - position, forward());
}

Vec3 CameraView::worldToScreen(const Vec3& world) const {
    Vec3 local = glm::inverse(rotation) * (world - position);
    float k = unitsPerPixel();
    // Without a scale the pixel position falls back to (0, 0), but the depth still holds.
    if (k <= 0) return {0, 0, local.z};
    return {pixels.x * 0.5f + local.x / k, pixels.y * 0.5f + local.y / k, local.z};
}

Vec3 CameraView::screenToWorld(const Vec3& screen) const {
    float k = unitsPerPixel();
    Vec3 local{(screen.x - pixels.x * 0.5f) * k, (screen.y - pixels.y * 0.5f) * k, screen.z};
    return position + rotation * local;
}

} // namespace eng
