#pragma once
// Vectors, rotations and the game's comparison rules.
//
// Axes: x right, y up, z forward (away from an unrotated camera). Rotations are unit quaternions.
// Euler angles are in degrees and mean: first z (roll), then x (pitch), then y (yaw), each about the
// fixed world axes, i.e. q = Ry(y) * Rx(x) * Rz(z). Extraction returns x in [-90, 90] and y, z in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour as linear RGBA floats in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Two vectors are "equal" when the squared length of their difference is below 1e-10 (single precision).
constexpr float kVectorEqualitySq = 9.99999944e-11f;
// Two rotations are "equal" when the dot product of their quaternions exceeds this.
constexpr float kRotationEqualityDot = 0.999999f;

bool sameVector(const Vec3& a, const Vec3& b);
bool sameVector(const Vec2& a, const Vec2& b);
bool sameRotation(const Quat& a, const Quat& b);

// a + (b - a) * t with t clamped to [0, 1].
float lerpClamped(float a, float b, float t);
Vec3 lerpClamped(const Vec3& a, const Vec3& b, float t);

Quat quatFromEuler(const Vec3& degrees);
Vec3 eulerFromQuat(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// The rotation that looks along `forward` (+z) with `up` as close to +y as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};

} // namespace eng
