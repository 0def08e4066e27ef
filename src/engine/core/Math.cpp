/*
 * Compares vectors and rotations within a tolerance, interpolates, and converts between
 * quaternions, Euler degrees and look directions. quatFromEuler and eulerFromQuat rely on the same
 * rotation order, so a change to one must be matched in the other. No state is kept between calls.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool sameVector(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < kVectorEqualitySq;
}

bool sameVector(const Vec2& a, const Vec2& b) {
    Vec2 d = a - b;
    return glm::dot(d, d) < kVectorEqualitySq;
}

bool sameRotation(const Quat& a, const Quat& b) {
    // Both signs of a quaternion are the same rotation.
    return std::fabs(glm::dot(a, b)) > kRotationEqualityDot;
}

float lerpClamped(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Vec3 lerpClamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat quatFromEuler(const Vec3& deg) {
    return angleAxis(deg.y, kUp) * angleAxis(deg.x, kRight) * angleAxis(deg.z, kForward);
}

static float wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod keeps the sign, so -90 becomes 270 above; a tiny negative such as -0.00005 would end
    // just under 360 and is folded to 0 here.
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    // R = Ry * Rx * Rz. With m = rotation matrix (column-major glm), the element m[1][2] (row 2, col 1)
    // is -sin(x); the rest follow from the factorisation.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees both arguments of each atan2 approach zero, and the angles would
    // be noise.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    // The comparison turns a negative zero pitch into plain 0.
    return {glm::degrees(x) == 0 ? 0.0f : glm::degrees(x), wrap360(glm::degrees(y)),
            wrap360(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    float len = glm::length(forwardIn);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    // With forward parallel to up the cross product vanishes, so a z axis replaces up; looking
    // straight up or straight down then both give +x as right.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vec3(0, 0, -1) * (f.y > 0 ? 1.0f : -1.0f), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

} // namespace eng
