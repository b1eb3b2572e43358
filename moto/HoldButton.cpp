#include "moto/HoldButton.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace moto {

void HoldButton::Describe(engine::ClassBuilder<HoldButton>& c) { c.field("button", &HoldButton::button); }

bool HoldButton::onPointerDown(engine::PointerEvent&) {
    held_ = true;
    engine().input().setButtonHeld(button, true);
    return true;
}

bool HoldButton::onPointerUp(engine::PointerEvent&) {
    held_ = false;
    engine().input().setButtonHeld(button, false);
    return true;
}

// Hidden controls (the crash pause) let go of what they held.
void HoldButton::onDisabled() {
    if (held_) engine().input().setButtonHeld(button, false);
    held_ = false;
}

}  // namespace moto
