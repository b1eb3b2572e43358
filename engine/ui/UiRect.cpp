/*
 * Computes where widgets lie on the screen. PlacementOf climbs to a canvas or the root, then
 * applies PlaceInParent on the way back down, handing each level the rectangle and scale of the
 * one above.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiPlacement PlaceInParent(const SceneObject& o, const UiPlacement& parent) {
    if (const Canvas* c = o.get<Canvas>()) {
        const Vec2 screen = o.engine().platform().screenSize();
        return {{Vec2(0), screen}, Vec2(c->scaleFactor(screen))};
    }
    const UiRect* r = o.get<UiRect>();
    if (!r) return parent;
    const Vec2 pmin = parent.rect.min, psize = parent.rect.size();
    const Vec2 amin = pmin + psize * r->anchorMin;
    const Vec2 amax = pmin + psize * r->anchorMax;
    const Vec2 offset = (r->anchoredPosition + Vec2(o.localPosition())) * parent.scale;
    const Vec2 pivotPoint = amin + (amax - amin) * r->pivot + offset;
    const Vec2 own = Vec2(o.localScale());
    // Own scale acts about the pivot and leaves the offset alone. With a parent 800 wide at scale
    // 2, anchors and pivot 0.5, position 10 and size 100, the pivot lands at 420, the size is 200
    // and the span 320 to 520.
    const Vec2 size = ((amax - amin) + r->sizeDelta * parent.scale) * own;
    UiPlacement out;
    out.rect.min = pivotPoint - size * r->pivot;
    out.rect.max = out.rect.min + size;
    out.scale = parent.scale * own;
    return out;
}

UiPlacement PlacementOf(const SceneObject& o) {
    if (o.get<Canvas>()) return PlaceInParent(o, {});
    UiPlacement parent;
    if (o.parent())
        parent = PlacementOf(*o.parent());
    else
        parent.rect = {Vec2(0), o.engine().platform().screenSize()};
    return PlaceInParent(o, parent);
}

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition +
// sizeDelta * (1 - pivot). Setting one corner keeps the other where it is.
Vec2 UiRect::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 UiRect::offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }

void UiRect::setOffsetMin(Vec2 v) {
    // With pivot 0.5, size 100 and position 0, moving the corner from -50 to -30 gives size 80 and
    // position 10, so offsetMax stays 50.
    const Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d * (Vec2(1) - pivot);
}

void UiRect::setOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

ScreenRect UiRect::screenRect() const { return PlacementOf(object()).rect; }

void UiRect::Describe(ClassBuilder<UiRect>& c) {
    c.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace engine
