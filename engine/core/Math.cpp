#include "engine/core/Math.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

Quat QuatFromEuler(Vec3 d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float WrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    if (w >= 360.0f) w = 0.0f;
    return w;
}

namespace {

// The yaw of R = Ry * Rx * Rz in radians, from its matrix; `m12` is its row 1, column 2.
float YawRadians(const glm::mat3& m, float m12) {
    // glm is column-major: m[col][row].
    if (std::abs(m12) < 0.9999999f) return std::atan2(m[2][0], m[2][2]);
    return std::atan2(-m[0][2], m[0][0]);  // gimbal lock: the roll is folded into the yaw
}

}  // namespace

Vec3 EulerFromQuat(Quat q) {
    q = glm::normalize(q);
    // Rotation matrix entries of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    const float m12 = m[2][1];  // row 1, col 2
    const float x = std::asin(glm::clamp(-m12, -1.0f, 1.0f));
    const float y = YawRadians(m, m12);
    const float z = std::abs(m12) < 0.9999999f ? std::atan2(m[0][1], m[1][1]) : 0.0f;
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

float YawFromQuat(Quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    return WrapDegrees(glm::degrees(YawRadians(m, m[2][1])));
}

std::string FormatDefault(float value) {
    if (value == 0.0f) return "0";
    return fmt::format("{}", value);
}

std::string FormatDefault(double value) {
    if (value == 0.0) return "0";
    return fmt::format("{}", value);
}

std::string FormatF0(double value) {
    const double r = std::round(value);
    if (r == 0.0) return "0";
    return fmt::format("{:.0f}", r);
}

}  // namespace engine
