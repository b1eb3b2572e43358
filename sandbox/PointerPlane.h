#pragma once
// Where the primary pointer is on the drawing plane z = 0: its screen position turned
// into world coordinates by the scene's main camera at depth 0 (an orthographic
// camera maps it onto the plane), and whether a press there belongs to a widget.
// Shared by the two line-drawing components.
#include "engine/core/Math.h"

#include <optional>

namespace engine {
class Component;
}

// The pointer's world (x, y), or nullopt when the scene has no camera; the first
// miss of each component is logged as an error of it.
std::optional<engine::Vec2> PointerOnPlane(const engine::Component& reader);

// True when a press of the primary pointer went down on a widget that takes presses
// (the sandbox's own buttons): such a press is the widget's, and starts no stroke.
bool PressOnAWidget(engine::Component& reader);
