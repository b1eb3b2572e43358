/*
 * Builds the compass strip's marks once, at creation. A walk over the multiples of 15 in the
 * strip's range wraps each one to a bearing in [0, 360), and that bearing decides between a tick,
 * a number and a direction name. Positions come from the unwrapped angle, so a bearing that occurs
 * twice on the strip looks the same at both places.
 */
#include "match/CompassMarks.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <string>

namespace {

// Needs a bearing in [0, 360): 315 gives index 7, the last name. Null means none of the eight
// directions.
const char* DirectionAt(int bearing) {
    static const char* const kNames[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    return bearing % 45 == 0 ? kNames[bearing / 45] : nullptr;
}

// A child of the strip centred at x from its left edge and y from its middle.
engine::SceneObject& MarkObject(engine::SceneObject& strip, const std::string& name, float x, float y, engine::Vec2 size) {
    engine::SceneObject& o = *strip.scene().createObject(name, &strip);
    auto& rect = *o.add<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = {0, 0.5f};
    rect.anchoredPosition = {x, y};
    rect.sizeDelta = size;
    return o;
}

}  // namespace

void CompassMarks::onCreate() {
    if (unitsPerDegree <= 0 || toBearing <= fromBearing) {
        reportError(": the strip's bearings or its units per degree leave no room for marks");
        return;
    }
    engine::SceneObject& strip = object();
    // The remainder of a negative number is negative or zero, and the outer % 15 folds that back:
    // -75 stays -75, while -70 gives (15 + 10) % 15 = 10 and starts at -60.
    const int first = fromBearing + ((15 - fromBearing % 15) % 15);  // the first multiple of 15
    for (int b = first; b <= toBearing; b += 15) {
        // -75 becomes 285, and 435 becomes 75.
        const int bearing = ((b % 360) + 360) % 360;
        const float x = static_cast<float>(b - fromBearing) * unitsPerDegree;
        const char* direction = DirectionAt(bearing);
        // The direction is tested first because 45 is no multiple of 30 and would otherwise become
        // a tick.
        if (!direction && bearing % 30 != 0) {
            auto& tick = *MarkObject(strip, "Tick" + std::to_string(b), x, -18, {2, 8}).add<engine::Picture>();
            tick.color = {1, 1, 1, 0.55f};
            tick.raycastTarget = false;
            continue;
        }
        auto& label = *MarkObject(strip, "Mark" + std::to_string(b), x, 5, {70, 40}).add<engine::TextLabel>();
        if (direction) {
            label.text = direction;
            label.fontSize = bearing % 90 == 0 ? directionSize + 6 : directionSize;
            // North stands out, as on a compass's card.
            label.color = bearing == 0 ? engine::Color{1, 0.72f, 0.2f, 1} : engine::Color{1, 1, 1, 1};
        } else {
            label.text = std::to_string(bearing);
            label.fontSize = numberSize;
            label.color = {0.85f, 0.88f, 0.92f, 0.9f};
        }
    }
}

void CompassMarks::Describe(engine::ClassBuilder<CompassMarks>& c) {
    c.field("unitsPerDegree", &CompassMarks::unitsPerDegree)
        .field("fromBearing", &CompassMarks::fromBearing)
        .field("toBearing", &CompassMarks::toBearing)
        .field("numberSize", &CompassMarks::numberSize)
        .field("directionSize", &CompassMarks::directionSize);
}
