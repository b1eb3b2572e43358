/*
 * Switches toggles on and off and keeps a group to one lit toggle. A click passes the checks in
 * onPointerClick and, like both public setters, ends in set, which changes the state before
 * telling listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

namespace engine {

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    // A listener of a toggle switched off below may destroy this one, so the handle is tested
    // before firing.
    Handle<Toggle> self = handle<Toggle>();
    // The others of the group switch off first, so that listeners of this toggle
    // see the group in its new state.
    if (ToggleGroup* g = on ? group.get() : nullptr)
        for (Toggle* t : engine().findComponents<Toggle>())
            if (t != this && t->isOn_ && t->group.get() == g) t->set(false, notify);
    if (notify && self) onValueChanged.fire(on);
}

bool Toggle::onPointerClick(PointerEvent&) {
    // The click is consumed even while disabled.
    if (!interactable) return true;
    const ToggleGroup* g = group.get();
    if (isOn_ && g && !g->allowSwitchOff) return true;
    setIsOn(!isOn_);
    return true;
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

}  // namespace engine
