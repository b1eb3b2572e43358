/*
 * Converts quality levels to and from their names and works out the pixel size of the screen from
 * the level's limit.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool QualityFromName(std::string_view name, Quality& out) {
    // Goes through QualityName, so the two directions cannot disagree; an unknown name leaves out
    // as it was.
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == QualityName(q)) {
            out = q;
            return true;
        }
    return false;
}

const char* QualityName(Quality q) {
    switch (q) {
        case Quality::Low: return "low";
        case Quality::Medium: return "medium";
        case Quality::High: return "high";
    }
    return "medium";
}

int RenderSettings::maxScreenSide() const {
    switch (quality) {
        case Quality::Low: return 960;
        case Quality::Medium: return 1280;
        case Quality::High: return 1920;
    }
    return 1280;
}

glm::ivec2 RenderSettings::screenPixels(Vec2 points, float pixelsPerPoint) const {
    const float longer = std::max(points.x, points.y);
    float scale = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    // At medium, 400 x 800 points at 3 pixels each would be 2400 tall, so the scale drops to 1280
    // / 800 = 1.6, giving 640 x 1280.
    if (longer * scale > static_cast<float>(maxScreenSide())) scale = static_cast<float>(maxScreenSide()) / longer;
    return {std::max(1, static_cast<int>(std::lround(points.x * scale))),
            std::max(1, static_cast<int>(std::lround(points.y * scale)))};
}

}  // namespace engine
