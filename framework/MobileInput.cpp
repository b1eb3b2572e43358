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
    float r = radius > 0 ? radius : 1;
    Set(glm::clamp((e.position - e.pressPosition) / r, engine::Vec2(-1), engine::Vec2(1)));
    return true;
}

bool VirtualJoystick::onEndDrag(engine::PointerEvent&) {
    Set(engine::Vec2(0));
    return true;
}

void VirtualJoystick::onDisabled() { Set(engine::Vec2(0)); }

void VirtualJoystick::Set(engine::Vec2 value) {
    engine().input().setAxis(horizontalAxis, value.x);
    engine().input().setAxis(verticalAxis, value.y);
}
