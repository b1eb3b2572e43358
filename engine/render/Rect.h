#pragma once
// A rectangle given by its lower-left corner and its size: pixels of the screen or
// of a texture (origin at the bottom left), or fractions of a picture (0 to 1).
#include "engine/core/ClassRegistry.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// [x, y, width, height] or {"x": .., "y": .., "width": .., "height": ..}.
std::string ReadValue(const Json& j, Rect& out, LoadContext&);

}  // namespace engine
