#pragma once
// A named way for the third-person camera to follow its target: how far behind and
// how high above the target it sits, how far to the side, and its field of view.
// In a scene file: {"name": "Freefall", "distance": 6, "height": 1.6, "right": 0, "fov": 60}.
#include "engine/core/ClassRegistry.h"

#include <string>

struct CameraState {
    std::string name = "Default";
    float distance = 3.5f;  // metres behind the target's pivot
    float height = 1.6f;    // metres above the target's origin
    float right = 0.3f;     // metres to the side
    float fov = 60;         // degrees
};

std::string ReadValue(const engine::Json& j, CameraState& out, engine::LoadContext& ctx);
