#pragma once
// Which axes a swipe of the touch pad drives, as bits.
#include "engine/core/LoadContext.h"
#include "engine/json/JsonFwd.h"

#include <string>

enum class ControlMovementDirection { Horizontal = 1, Vertical = 2, Both = 3 };

inline bool Drives(ControlMovementDirection set, ControlMovementDirection axis) {
    return (static_cast<int>(set) & static_cast<int>(axis)) != 0;
}

// "Horizontal", "Vertical" or "Both" in a scene file.
std::string ReadValue(const engine::Json& j, ControlMovementDirection& out, engine::LoadContext& ctx);
