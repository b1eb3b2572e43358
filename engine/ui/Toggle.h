#pragma once
// A widget that is switched on and off, alone or one of a group.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/Handle.h"
#include "engine/ui/Event.h"

namespace engine {

class ToggleGroup : public Component {
public:
    static void Describe(ClassBuilder<ToggleGroup>& c);
    bool allowSwitchOff = false;
};

class Toggle : public Component, public PointerListener {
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

}  // namespace engine
