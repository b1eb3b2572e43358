/*
 * Pointer events write raw movement into two axis values, and the frame step then clears or fades
 * them. _isCurrentlyTweaking decides which: a held finger that rests is zeroed, a released one
 * fades. A routine started on enabling clears both values and the flag on a fixed period,
 * independently of the pointer.
 */
#include "match/Touchpad.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <cmath>

void Touchpad::Describe(engine::ClassBuilder<Touchpad>& c) {
    c.field("HorizontalAxisName", &Touchpad::HorizontalAxisName)
        .field("VerticalAxisName", &Touchpad::VerticalAxisName)
        .field("PreserveInertia", &Touchpad::PreserveInertia)
        .field("Friction", &Touchpad::Friction)
        .field("ControlMoveAxis", &Touchpad::ControlMoveAxis)
        .field("Player", &Touchpad::Player);
}

// The frames the engine has run stand for the rendered frames: every frame is
// rendered when a window is open, and a headless run counts the same frames.
int Touchpad::RenderedFrames() const { return static_cast<int>(engine().frameCount()); }

void Touchpad::onEnabled() {
    resetCycle_ = startRoutine(ResetCycle());
    if (!_horizintalAxis) _horizintalAxis = std::make_unique<VirtualAxis>(HorizontalAxisName);
    if (!_verticalAxis) _verticalAxis = std::make_unique<VirtualAxis>(VerticalAxisName);
}

// Switched off and on again, the pad starts a fresh cycle rather than a second one.
void Touchpad::onDisabled() { stopRoutine(resetCycle_); }

engine::Routine Touchpad::ResetCycle() {
    for (;;) {
        co_await engine::WaitSeconds{kResetPeriod};
        // Later drags of the same press still write values, but the flag stays false until the
        // next press, so onFrame treats them as released.
        _isCurrentlyTweaking = false;
        SetValues(0, 0);
    }
}

void Touchpad::SetValues(float h, float v) {
    if (_horizintalAxis) _horizintalAxis->Value = h;
    if (_verticalAxis) _verticalAxis->Value = v;
}

bool Touchpad::onPointerDown(engine::PointerEvent& e) {
    _isCurrentlyTweaking = true;
    // Both points start equal, so their difference is the net travel since the press, not the
    // length of the path.
    originPos = e.delta;
    originPosNow = e.delta;
    return onDrag(e);
}

bool Touchpad::onDrag(engine::PointerEvent& e) {
    originPosNow += e.delta;
    if (Drives(ControlMoveAxis, ControlMovementDirection::Horizontal) && _horizintalAxis)
        _horizintalAxis->Value = e.delta.x;
    if (Drives(ControlMoveAxis, ControlMovementDirection::Vertical) && _verticalAxis) _verticalAxis->Value = e.delta.y;
    _lastDragFrameNumber = RenderedFrames();
    return true;
}

bool Touchpad::onPointerUp(engine::PointerEvent&) {
    _isCurrentlyTweaking = false;
    if (!PreserveInertia) SetValues(0, 0);
    return true;
}

void Touchpad::onFrame() {
    if (glm::length(originPosNow - originPos) >= kMaxTravel) return;
    // After a drag in frame 10, frames 11 and 12 keep the values and frame 13 zeroes them.
    if (_isCurrentlyTweaking && RenderedFrames() - _lastDragFrameNumber > kRestFrames) SetValues(0, 0);
    if (PreserveInertia && !_isCurrentlyTweaking) {
        // With Friction 3 and a 0.02 s frame, t is 0.06 and a value of 10 becomes 9.4. The clamp
        // makes a very long frame end at 0 instead of reversing the sign.
        const float t = std::clamp(Friction * static_cast<float>(engine().time().deltaTime), 0.0f, 1.0f);
        SetValues(horizontal() - horizontal() * t, vertical() - vertical() * t);
    }
    // A purely horizontal or vertical swipe leaves the previous aimPoint in place.
    if (horizontal() != 0 && vertical() != 0 && Player) aimPoint = {horizontal() * kAimFactor, vertical() * kAimFactor};
}
