#pragma once
// The projection of one orthographic camera onto a target of a given pixel size: pure math, shared
// by the Camera component (for the game's queries) and the frame drawer (for every vertex).
//
// Screen points are pixels with the origin at the bottom-left of the target; their z is the view
// depth, the distance in front of the camera along its forward axis, in world units.

#include "engine/core/Math.h"

namespace eng {

struct CameraView {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float orthographicSize = 5; // half the view's height, world units
    Vec2 pixels{1280, 720};     // target size, pixels
    float nearClip = 0.3f;
    float farClip = 1000;

    float aspect() const { return pixels.y > 0 ? pixels.x / pixels.y : 1.0f; }
    Vec3 right() const { return rotation * kRight; }
    Vec3 up() const { return rotation * kUp; }
    Vec3 forward() const { return rotation * kForward; }
    // World units per pixel.
    float unitsPerPixel() const { return pixels.y > 0 ? 2 * orthographicSize / pixels.y : 0.0f; }

    // (x px, y px, view depth) of a world point.
    Vec3 worldToScreen(const Vec3& world) const;
    // The world point at screen (x px, y px) and view depth z.
    Vec3 screenToWorld(const Vec3& screen) const;
    float viewDepth(const Vec3& world) const;
};

} // namespace eng
