/*
 * Works out how much a canvas enlarges its layout for a given screen, from its own reference
 * resolution or the build setting.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFactor(Vec2 screen) const {
    Vec2 ref = referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) {
        const Json& settings = engine().settings();
        auto it = settings.find("ui_reference_resolution");
        if (it == settings.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return 1;
        ref = Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    }
    // Keeps zero and negative sizes out of the division and the logarithms below.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blended in powers of two, so that halving one side and doubling the other cancel.
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 1920 x 1080 reference on a 3840 x 1080 screen, t = 0 gives 2, t = 1 gives 1 and t =
    // 0.5 gives about 1.41.
    return std::exp2(std::log2(screen.x / ref.x) * (1 - t) + std::log2(screen.y / ref.y) * t);
}

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    c.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace engine
