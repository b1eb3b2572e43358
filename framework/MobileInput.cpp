/*
 * Links on-screen controls and game code to the engine's named buttons and axes. The free
 * functions pass their calls straight on. The joystick writes its axes at each drag and zeroes
 * them on release, while the look area adds up one frame's movement in moved_ and leaves a routine
 * to zero it at the end of that frame. Both also reset when disabled, so no old value keeps
 * steering.
 */
#include "framework/MobileInput.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace MobileInput {

void SimulateButtonDown(engine::Engine& engine, const std::string& name) {
    engine.log().info(name);
    engine.input().pressButton(name);
}

bool GetButtonDown(engine::Engine& engine, const std::string& name) {
    return engine.input().buttonDown(name);
}

bool GetButton(engine::Engine& engine, const std::string& name) {
    return engine.input().buttonHeld(name);
}

float GetAxis(engine::Engine& engine, const std::string& name) {
    return engine.input().axis(name);
}

}  // namespace MobileInput

namespace {
// An on-screen control's two named axes.
void SetAxes(engine::Engine& engine, const std::string& horizontal, const std::string& vertical, engine::Vec2 value) {
    engine.input().setAxis(horizontal, value.x);
    engine.input().setAxis(vertical, value.y);
}
}  // namespace

void VirtualButton::Describe(engine::ClassBuilder<VirtualButton>& c) {
    c.field("buttonName", &VirtualButton::buttonName);
}

void VirtualJoystick::Describe(engine::ClassBuilder<VirtualJoystick>& c) {
    c.field("horizontalAxis", &VirtualJoystick::horizontalAxis)
        .field("verticalAxis", &VirtualJoystick::verticalAxis)
        .field("radius", &VirtualJoystick::radius);
}

bool VirtualJoystick::onPointerUp(engine::PointerEvent&) {
    Set(engine::Vec2(0));
    return true;
}

bool VirtualJoystick::onDrag(engine::PointerEvent& e) {
    // A radius of zero or less counts as 1, which avoids a division by zero. With radius 100, a
    // drag of (50, -250) pixels gives (0.5, -1): each axis is limited by itself.
    float r = radius > 0 ? radius : 1;
    Set(glm::clamp((e.position - e.pressPosition) / r, engine::Vec2(-1), engine::Vec2(1)));
    return true;
}

bool VirtualJoystick::onEndDrag(engine::PointerEvent&) {
    Set(engine::Vec2(0));
    return true;
}

void VirtualJoystick::onDisabled() { Set(engine::Vec2(0)); }

void VirtualJoystick::Set(engine::Vec2 value) { SetAxes(engine(), horizontalAxis, verticalAxis, value); }

void VirtualLookArea::Describe(engine::ClassBuilder<VirtualLookArea>& c) {
    c.field("horizontalAxis", &VirtualLookArea::horizontalAxis)
        .field("verticalAxis", &VirtualLookArea::verticalAxis)
        .field("sensitivity", &VirtualLookArea::sensitivity);
}

bool VirtualLookArea::onDrag(engine::PointerEvent& e) {
    // Several drags may come in one frame, so they are summed: 3 and then 4 pixels at sensitivity
    // 0.1 set the axis to 0.7, not 0.4.
    moved_ += e.delta;
    SetAxes(engine(), horizontalAxis, verticalAxis, moved_ * sensitivity);
    // One waiting clear serves all drags of the frame.
    if (!isRoutineRunning(clear_)) clear_ = startRoutine(ClearAtEndOfFrame());
    return true;
}

engine::Routine VirtualLookArea::ClearAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    Clear();
}

// Switched off in the middle of a swipe (the clear may never come then: a routine
// ends with its object's deactivation), the axes go back to 0 at once.
void VirtualLookArea::onDisabled() {
    // Without movement there is nothing of its own to clear, and writing zeros could wipe what
    // another control has set on the same axes.
    if (moved_ == engine::Vec2(0)) return;
    stopRoutine(clear_);
    Clear();
}

void VirtualLookArea::Clear() {
    moved_ = engine::Vec2(0);
    SetAxes(engine(), horizontalAxis, verticalAxis, moved_);
}
