#pragma once
// A widget whose value is set by the pointer along its width.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/Event.h"

namespace engine {

class Slider : public Component, public PointerListener {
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

}  // namespace engine
