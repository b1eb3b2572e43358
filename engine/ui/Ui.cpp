#include "engine/ui/Ui.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/render/Material.h"
#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Placement ----

float Canvas::scaleFactor(Vec2 screen) const {
    Vec2 ref = referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) {
        const Json& settings = engine().settings();
        auto it = settings.find("ui_reference_resolution");
        if (it == settings.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return 1;
        ref = Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    }
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blended in powers of two, so that halving one side and doubling the other cancel.
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(std::log2(screen.x / ref.x) * (1 - t) + std::log2(screen.y / ref.y) * t);
}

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

// ---- Button ----

void Button::press() {
    if (interactable && isActiveAndEnabled()) onClick.fire();
}

bool Button::onPointerClick(PointerEvent&) {
    if (interactable) onClick.fire();
    return true;
}

// ---- Toggle ----

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    Handle<Toggle> self = handle<Toggle>();
    // The others of the group switch off first, so that listeners of this toggle
    // see the group in its new state.
    if (ToggleGroup* g = on ? group.get() : nullptr)
        for (Toggle* t : engine().findComponents<Toggle>())
            if (t != this && t->isOn_ && t->group.get() == g) t->set(false, notify);
    if (notify && self) onValueChanged.fire(on);
}

bool Toggle::onPointerClick(PointerEvent&) {
    if (!interactable) return true;
    const ToggleGroup* g = group.get();
    if (isOn_ && g && !g->allowSwitchOff) return true;
    setIsOn(!isOn_);
    return true;
}

// ---- Slider ----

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
    if (v == value_) return;
    value_ = v;
    showFill();
    onValueChanged.fire(v);
}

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
    if (!(width > 0)) return;
    const float t = std::clamp((position.x - r.min.x) / width, 0.0f, 1.0f);
    s.setValue(s.minValue + t * (s.maxValue - s.minValue));
}

bool Slider::onPointerDown(PointerEvent& e) {
    if (interactable) SetFromPointer(*this, e.position);
    return true;
}

bool Slider::onDrag(PointerEvent& e) {
    if (!interactable) return false;
    SetFromPointer(*this, e.position);
    return true;
}

// ---- Scroll view ----

bool ScrollView::onDrag(PointerEvent& e) {
    SceneObject* c = content.get();
    UiRect* r = c ? c->get<UiRect>() : nullptr;
    if (!r) {
        reportErrorOncef("has no content {}", c ? "rectangle (UiRect) on " + c->path() : std::string("object"));
        return true;
    }
    // The content's anchored position is measured at its parent's scale.
    const Vec2 scale = c->parent() ? PlacementOf(*c->parent()).scale : Vec2(1);
    if (horizontal && scale.x != 0) r->anchoredPosition.x += e.delta.x / scale.x;
    if (vertical && scale.y != 0) r->anchoredPosition.y += e.delta.y / scale.y;
    return true;
}

// ---- Registration ----

void UiRect::Describe(ClassBuilder<UiRect>& c) {
    c.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
}

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    c.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void Picture::Describe(ClassBuilder<Picture>& c) {
    c.field("sprite", &Picture::sprite)
        .field("color", &Picture::color)
        .field("raycastTarget", &Picture::raycastTarget)
        .field("uvRect", &Picture::uvRect)
        .field("border", &Picture::border)
        .field("material", &Picture::material);
}

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
    c.field("text", &TextLabel::text)
        .field("color", &TextLabel::color)
        .field("fontSize", &TextLabel::fontSize)
        .field("raycastTarget", &TextLabel::raycastTarget)
        .field("alignTop", &TextLabel::alignTop);
}

void Button::Describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .method("press", &Button::press);
}

void Toggle::Describe(ClassBuilder<Toggle>& c) {
    c.field("isOn", &Toggle::isOn, &Toggle::setInitialIsOn)
        .field("interactable", &Toggle::interactable)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged);
}

void ToggleGroup::Describe(ClassBuilder<ToggleGroup>& c) {
    c.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.field("value", &Slider::value, &Slider::setInitialValue)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue);
}

void ScrollView::Describe(ClassBuilder<ScrollView>& c) {
    c.field("content", &ScrollView::content)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical);
}


void RegisterUiClasses(ClassRegistry& classes) {
    classes.add<UiRect>("UiRect");
    classes.add<Canvas>("Canvas");
    classes.add<Picture>("Picture");
    classes.add<TextLabel>("TextLabel");
    classes.add<Button>("Button");
    classes.add<Toggle>("Toggle");
    classes.add<ToggleGroup>("ToggleGroup");
    classes.add<Slider>("Slider");
    classes.add<ScrollView>("ScrollView");
    classes.add<UiClip>("UiClip");
}

bool ClipsChildren(const SceneObject& o) {
    const ScrollView* sv = o.get<ScrollView>();
    const UiClip* clip = o.get<UiClip>();
    return (sv && sv->isActiveAndEnabled()) || (clip && clip->isActiveAndEnabled());
}

}  // namespace engine
