/*
 * Keeps a value within a range and maps pointer positions to it. Presses and drags go through
 * `setValue`, which clamps, updates the fill and then tells the listeners; loading and creation
 * set the value without firing the event.
 */
#include "engine/ui/Slider.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The bounds may come in either order; `std::clamp` needs the lower one first.
static float ClampToRange(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

void Slider::onCreate() {
    if (std::isnan(value_)) value_ = minValue;
    value_ = ClampToRange(value_, minValue, maxValue);
}

void Slider::setInitialValue(float v) { value_ = std::isnan(v) ? minValue : ClampToRange(v, minValue, maxValue); }

void Slider::setValue(float v) {
    if (std::isnan(v)) {
        reportError("value NaN ignored");
        return;
    }
    v = ClampToRange(v, minValue, maxValue);
    // An unchanged value stops here, so a listener that sets the same value again causes no
    // endless loop.
    if (v == value_) return;
    value_ = v;
    showFill();
    onValueChanged.fire(v);
}

// Works for a reversed range too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75. An empty
// range gives 0.
float Slider::fraction() const {
    const float range = maxValue - minValue;
    return range != 0 ? std::clamp((value_ - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::showFill() {
    SceneObject* fill = object().findPath("Fill");
    if (UiRect* rect = fill ? fill->get<UiRect>() : nullptr) rect->anchorMax.x = fraction();
}

static void SetFromPointer(Slider& s, Vec2 position) {
    const ScreenRect r = PlacementOf(s.object()).rect;
    const float width = r.size().x;
    // Written this way round so that a NaN width is turned away as well.
    if (!(width > 0)) return;
    const float t = std::clamp((position.x - r.min.x) / width, 0.0f, 1.0f);
    s.setValue(s.minValue + t * (s.maxValue - s.minValue));
}

bool Slider::onPointerDown(PointerEvent& e) {
    if (interactable) SetFromPointer(*this, e.position);
    return true;
}

bool Slider::onDrag(PointerEvent& e) {
    // A disabled slider still takes the press but declines drags, which lets a parent such as a
    // scroll view take them.
    if (!interactable) return false;
    SetFromPointer(*this, e.position);
    return true;
}

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.field("value", &Slider::value, &Slider::setInitialValue)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue);
}

}  // namespace engine
