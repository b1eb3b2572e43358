#pragma once
// A snapshot of every object of every loaded scene, for the trace's "dump" events.
#include "engine/core/ClassRegistry.h"

namespace engine {
class Engine;
}

// One entry per object, scenes in load order and objects depth first: "scene",
// "path", "active" (own flag), "visible" (effective), world "position", "euler"
// (degrees) and "scale", "components" (class names), and for widgets "text",
// "value", "isOn", "interactable", "sprite" as they apply; for an animator
// "animator": {"state", "normalizedTime", "clip" (the state's clip, or ""), "time"
// (seconds in the state), "next" (the state faded to, or ""), "on"}; for a model
// "model" (its asset's path);
// for the match state its counts and flags ("match"); for a character's motor its
// ground distance, descent flags and health ("motor").
engine::Json DumpObjects(const engine::Engine& engine);
