#pragma once
// The game's values as the trace and `game prefs` write them.
#include "engine/core/ClassRegistry.h"
#include "engine/prefs/Preferences.h"

#include <string>

// A float as the JSON number of its shortest text (3.7, not 3.700000047683716).
engine::Json FloatJson(double value);
// JSON text of a value from the game; invalid UTF-8 is replaced, never thrown on.
std::string DumpJson(const engine::Json& value);
// "int", "float" or "text".
const char* PrefTypeName(engine::PrefType type);
// A stored preference's value: an integer, a float (FloatJson) or a text.
engine::Json PrefValueJson(const engine::PrefEntry& entry);
