#pragma once
// An on-screen button of the riding controls: the engine's hold button under this
// class name, holding the virtual button named by "button" ("Throttle", "Brake",
// "Left", "Right", "Wheelie") while a finger or the mouse is down on it.
#include "engine/ui/HoldButton.h"

namespace moto {

class HoldButton : public engine::HoldButton {
public:
    static void Describe(engine::ClassBuilder<HoldButton>& c);
};

}  // namespace moto
