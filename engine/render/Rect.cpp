/*
 * Reads a rectangle from a JSON array or object, collecting the numbers in a local array so that
 * `out` changes only on success.
 */
#include "engine/render/Rect.h"

#include "engine/json/Json.h"

namespace engine {

std::string ReadValue(const Json& j, Rect& out, LoadContext&) {
    static constexpr const char* kExpected = "a rectangle [x, y, width, height] or {\"x\", \"y\", \"width\", \"height\"}";
    // The zeros stand for members an object leaves out: {"width": 64, "height": 32} gives (0, 0,
    // 64, 32). An array must hold all four.
    float v[4] = {0, 0, 0, 0};
    if (j.is_array()) {
        if (j.size() != 4) return kExpected;
        for (size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number()) return kExpected;
            v[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        static constexpr const char* kNames[4] = {"x", "y", "width", "height"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            int index = -1;
            for (int i = 0; i < 4; ++i)
                if (it.key() == kNames[i]) index = i;
            // An unknown key is refused, so a misspelt name is not silently read as 0.
            if (index < 0 || !it->is_number()) return kExpected;
            v[index] = it->get<float>();
        }
    } else {
        return kExpected;
    }
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

}  // namespace engine
