#pragma once
// Binds a button's click to a method of a component. The binding holds a handle, so
// a click after the component is gone does nothing (the button may live elsewhere in
// the scene and outlast it). Found by argument-dependent look-up from any component.
#include "engine/ui/Ui.h"

namespace engine {

template <class S>
bool BindClick(S& owner, Button* button, void (S::*action)()) {
    if (!button) return false;
    button->onClick.add([target = owner.template handle<S>(), action] {
        if (S* s = target.get()) (s->*action)();
    });
    return true;
}

}  // namespace engine
