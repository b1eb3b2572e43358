#pragma once
// Headings for the maps: angles brought into [0, 360), and an object's yaw (its turn
// about the vertical axis) in that range.
#include "engine/core/SceneObject.h"

#include <cmath>

inline float Degrees360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

inline float Yaw(const engine::SceneObject& o) { return Degrees360(o.euler().y); }
