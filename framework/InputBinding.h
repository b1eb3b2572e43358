#pragma once
// One input that the player may give three ways: a key, a joystick button and a
// button of the mobile input layer (joystick and mobile buttons are both named
// virtual buttons). In a scene file: {"key": "Space", "joystick": "A", "mobile": "A"}.
#include "engine/core/ClassRegistry.h"

#include <string>

namespace engine {
class Engine;
}

struct InputBinding {
    std::string key;
    std::string joystick;
    std::string mobile;

    // Pressed in this frame, by any of the three.
    bool GetButtonDown(engine::Engine& engine) const;
    // Held in this frame, by any of the three.
    bool GetButton(engine::Engine& engine) const;
};

std::string ReadValue(const engine::Json& j, InputBinding& out, engine::LoadContext& ctx);
