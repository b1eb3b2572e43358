#pragma once
// A widget's rectangle. Screen coordinates are pixels with the origin at the bottom
// left; a canvas covers the whole screen.
//
// A rectangle (UiRect) is placed in its parent's rectangle by anchors (fractions of
// the parent, anchorMin to anchorMax), a pivot (fraction of itself), an anchored
// position (pivot offset from the anchor point) and a size delta (size beyond the
// anchors' span). offsetMin/offsetMax are the same placement read as the lower-left
// and upper-right corners' distances from the anchors.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

struct ScreenRect {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where an object lies on the screen, and the scale its own pixel values (anchored
// position, size delta, local position) are multiplied by: the product of the local
// scales of the rectangles above it.
struct UiPlacement {
    ScreenRect rect;
    Vec2 scale{1};
};
// An object carrying a canvas covers the screen at scale 1. An object with a UiRect
// is placed inside its parent's placement; one without takes its parent's placement.
// A root without a canvas is placed inside the screen.
UiPlacement PlacementOf(const SceneObject& o);
// The same step for one object, given its parent's placement.
UiPlacement PlaceInParent(const SceneObject& o, const UiPlacement& parent);

class UiRect : public Component {
public:
    static void Describe(ClassBuilder<UiRect>& c);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};

    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // The rectangle on the screen, through the parents' rectangles (and the object's
    // local position and scale, for rectangles moved in code).
    ScreenRect screenRect() const;
};

}  // namespace engine
