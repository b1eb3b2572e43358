#pragma once
// Vectors, rotations and number formats shared by the runtime and the game.
//
// Axes: +X right, +Y up, +Z forward (left-handed). Euler angles are in degrees and
// apply Z first, then X, then Y (roll, pitch, yaw); read back they lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat QuatFromEuler(Vec3 degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(Quat q);
// EulerFromQuat(q).y, without working out the other two angles.
float YawFromQuat(Quat q);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

// The shortest text that reads back as the same float: 50, 0.1, 12.5, -3.
std::string FormatDefault(float value);
std::string FormatDefault(double value);
// Rounded to the nearest whole number (halves away from zero), as an integer text.
std::string FormatF0(double value);

}  // namespace engine
