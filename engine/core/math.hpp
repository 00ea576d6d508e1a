#pragma once
// Vector math for the whole engine. Conventions: forward is +Z, right +X, up +Y.
// A (pitch, yaw, roll) rotation in degrees applies roll about forward first, then
// pitch about right (positive pitch tilts forward downwards), then yaw about up.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ic {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

// Rotation from (pitch, yaw, roll) degrees.
Quat fromEuler(const Vec3& pitchYawRoll);
// (pitch, yaw, roll) degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& rotation);
// Rotation that points forward along `direction` with world up as up (identity for a zero direction).
Quat lookRotation(const Vec3& direction, const Vec3& up = kUp);
// Angle in [0, 360).
float wrapDegrees(float degrees);

}  // namespace ic
