/*
 * Fires onClick for presses from code and for pointer clicks, with interactable as the gate both
 * share.
 */
#include "engine/ui/Button.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

void Button::press() {
    if (interactable && isActiveAndEnabled()) onClick.fire();
}

bool Button::onPointerClick(PointerEvent&) {
    if (interactable) onClick.fire();
    // Also returned while not interactable, when nothing fires.
    return true;
}

void Button::Describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .method("press", &Button::press);
}

}  // namespace engine
