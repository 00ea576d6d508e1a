#include "engine/core/math.hpp"

#include <cmath>

namespace ic {

Quat fromEuler(const Vec3& e) {
    const Vec3 r = glm::radians(e);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    return d >= 360.0f ? 0.0f : d;
}

Vec3 toEuler(const Quat& q) {
    // R = Ry(yaw) * Rx(pitch) * Rz(roll); read the angles back from the matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sinPitch = -m[2][1];
    float pitch, yaw, roll;
    if (std::abs(sinPitch) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        pitch = std::copysign(glm::half_pi<float>(), sinPitch);
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
    const float len = glm::length(direction);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);  // direction parallel to up
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace ic
