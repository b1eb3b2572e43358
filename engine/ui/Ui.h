#pragma once
// UI widgets: components of objects under a canvas. Screen coordinates are pixels
// with the origin at the bottom left; a canvas covers the whole screen.
//
// A rectangle (UiRect) is placed in its parent's rectangle by anchors (fractions of
// the parent, anchorMin to anchorMax), a pivot (fraction of itself), an anchored
// position (pivot offset from the anchor point) and a size delta (size beyond the
// anchors' span). offsetMin/offsetMax are the same placement read as the lower-left
// and upper-right corners' distances from the anchors.
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/ui/Event.h"

#include <memory>
#include <string>

namespace engine {

class ClassRegistry;
class Material;
class SceneObject;
class Sprite;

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

// The root of a UI tree: its rectangle is the screen. With a reference resolution
// (its own, else the build setting "ui_reference_resolution"), the pixel values under
// it are scaled so that the layout made for that resolution fits the screen: by the
// width's ratio (matchWidthOrHeight 0), the height's (1), or a blend between.
class Canvas : public Component {
public:
    static void Describe(ClassBuilder<Canvas>& c);
    int sortOrder = 0;  // canvases with a higher order are drawn (and hit) above
    Vec2 referenceResolution{0};  // none: the build setting, else pixels as they are
    float matchWidthOrHeight = 0;

    // The factor its pixel values are multiplied by on a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
};

class Picture : public Component {
public:
    static void Describe(ClassBuilder<Picture>& c);
    AssetRef sprite;
    // A picture made at run time (from a texture); shown instead of `sprite` when set.
    std::shared_ptr<Sprite> runtimeSprite;
    Color color;
    bool raycastTarget = true;
    // The part of the picture shown, as fractions of it (0 to 1).
    Rect uvRect{0, 0, 1, 1};
    // Nine-slice borders in pixels of the sprite (left, bottom, right, top): the
    // corners keep their size on screen (a sprite pixel is a canvas unit), the edges
    // stretch one way and the middle both. All zero: the whole picture stretches.
    // Borders wider than the rectangle shrink together to fit it.
    Vec4 border{0};
    // Drawn with this material's shader and parameters when set (an overlay).
    std::shared_ptr<Material> material;

    // True when both show the same picture (the same file, or the same run-time picture).
    bool showsSameAs(const Picture& other) const {
        return runtimeSprite == other.runtimeSprite && (runtimeSprite || sprite == other.sprite);
    }

protected:
    bool blocksPointer() const override { return raycastTarget; }
};

class TextLabel : public Component {
public:
    static void Describe(ClassBuilder<TextLabel>& c);
    std::string text;
    Color color;
    int fontSize = 24;
    bool raycastTarget = false;
    // The text starts at the top of its rectangle (a long text in a scroll view);
    // otherwise it is centred in it.
    bool alignTop = false;

protected:
    bool blocksPointer() const override { return raycastTarget; }
};

class Button : public Component {
public:
    static void Describe(ClassBuilder<Button>& c);
    bool interactable = true;
    Event<> onClick;

    // Presses the button as a click would (does nothing while not interactable, or
    // while the button or its object is off).
    void press();

protected:
    bool onPointerClick(PointerEvent&) override;
    bool onPointerDown(PointerEvent&) override { return true; }
    bool onPointerUp(PointerEvent&) override { return true; }
    bool blocksPointer() const override { return true; }
};

class ToggleGroup : public Component {
public:
    static void Describe(ClassBuilder<ToggleGroup>& c);
    bool allowSwitchOff = false;
};

class Toggle : public Component {
public:
    static void Describe(ClassBuilder<Toggle>& c);
    bool interactable = true;
    Handle<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Switches and tells the listeners when the value changes; switching on turns
    // the other toggles of the group off.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

protected:
    // Toggles while interactable; in a group that does not allow switching off, a
    // click on the toggle that is on keeps it on.
    bool onPointerClick(PointerEvent&) override;
    bool onPointerDown(PointerEvent&) override { return true; }
    bool onPointerUp(PointerEvent&) override { return true; }
    bool blocksPointer() const override { return true; }

private:
    void set(bool on, bool notify);
    // The scene's initial value: stored as it is, before the group is known.
    void setInitialIsOn(bool on) { isOn_ = on; }

    bool isOn_ = false;
};

class Slider : public Component {
public:
    static void Describe(ClassBuilder<Slider>& c);
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);  // clamped to [minValue, maxValue]
    // The value's share of the range, 0 to 1 (0 for an empty range).
    float fraction() const;

protected:
    void onCreate() override;
    void onFirstFrame() override { showFill(); }
    // While interactable, a press or a drag sets the value from the pointer's x
    // within the slider's rectangle (left edge minValue, right edge maxValue).
    bool onPointerDown(PointerEvent&) override;
    bool onDrag(PointerEvent&) override;
    bool onBeginDrag(PointerEvent&) override { return interactable; }
    bool blocksPointer() const override { return true; }

private:
    // The scene's initial value, clamped to the range as it is then, without telling
    // the listeners; creation clamps again, as the range may come later in the file.
    void setInitialValue(float v);
    // A slider drawn with pictures shows its value with its child "Fill": the fill's
    // right anchor stands at the value's share of the width.
    void showFill();

    float value_ = 0;
};

// A viewport whose content moves under a drag.
class ScrollView : public Component {
public:
    static void Describe(ClassBuilder<ScrollView>& c);
    Handle<SceneObject> content;
    bool horizontal = true;
    bool vertical = true;

protected:
    bool onBeginDrag(PointerEvent&) override { return true; }
    // Moves the content's anchored position by the drag's movement on the enabled
    // axes. The objects under a scroll view take the pointer only inside its own
    // rectangle, as only that part of them is shown.
    bool onDrag(PointerEvent&) override;
    bool onEndDrag(PointerEvent&) override { return true; }
    bool blocksPointer() const override { return true; }

private:
    bool missingReported_ = false;
};

// A window: what lies under its object shows, and takes the pointer, only inside
// its rectangle. Unlike a scroll view it takes no press or drag itself.
class UiClip : public Component {
public:
    static void Describe(ClassBuilder<UiClip>&) {}
};

// The object shows its children only inside its rectangle (an active scroll view or
// clip on it).
bool ClipsChildren(const SceneObject& o);

// Registers the widgets above under their class names ("UiRect", "Canvas",
// "Picture", "TextLabel", "Button", "Toggle", "ToggleGroup", "Slider", "ScrollView",
// "UiClip").
void RegisterUiClasses(ClassRegistry& classes);

}  // namespace engine
