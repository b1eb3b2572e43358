#pragma once
// An on-screen stick knob of the match HUD: while a drag lasts the knob follows the
// primary pointer (the mouse or the first touch) within `radius` pixels of its rest
// place, and `dire` holds the deflection (its direction scaled by its length over
// the radius, 0 to 1); a pointer 200 px or more from the rest place is ignored. At
// the drag's end the knob springs back. It keeps its value to itself: the
// character moves by the mobile input layer's stick on the same object.
//
// The widget takes the drags of its own object; the knob it moves is `knob` (the
// object itself when unset). Positions are screen pixels.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

class StickController : public engine::Component, public engine::PointerListener {
public:
    static constexpr float kIgnoreDistance = 200;  // pixels from the rest place

    engine::Vec3 originPos{0};
    float radius = 100;
    engine::Vec3 dire{0};
    engine::Handle<engine::SceneObject> Player;  // not used by the stick's rules
    engine::Handle<engine::SceneObject> knob;

    static void Describe(engine::ClassBuilder<StickController>& c);

    // Places the knob at originPos + d × radius.
    void UpdateStick(engine::Vec3 d);
    // Where the knob is now (its rectangle's centre).
    engine::Vec3 KnobPosition() const;

protected:
    void onFirstFrame() override;
    bool onPointerDown(engine::PointerEvent&) override { return true; }
    bool onDrag(engine::PointerEvent& e) override;
    bool onEndDrag(engine::PointerEvent& e) override;

private:
    engine::SceneObject& Knob() const;
};
