/*
 * Sends presses, releases and disabling through hold(), which acts only on a change, so lifting
 * and then disabling lets go of the input button once.
 */
#include "engine/ui/HoldButton.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {

bool HoldButton::onPointerDown(PointerEvent&) {
    hold(true);
    return true;
}

bool HoldButton::onPointerUp(PointerEvent&) {
    hold(false);
    return true;
}

void HoldButton::onDisabled() { hold(false); }

void HoldButton::hold(bool held) {
    if (held == held_ || buttonName.empty()) return;
    held_ = held;
    engine().input().setButtonHeld(buttonName, held);
}

}  // namespace engine
