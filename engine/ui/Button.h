#pragma once
// A widget that is clicked.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/Event.h"

namespace engine {

class Button : public Component, public PointerListener {
public:
    static void Describe(ClassBuilder<Button>& c);
    bool interactable = true;
    Event<> onClick;

    // Presses the button as a click would (does nothing while not interactable, or
    // while the button or its object is off).
    void press();

protected:
    bool onPointerClick(PointerEvent&) override;
    bool onPointerDown(PointerEvent&) override { return true; }
    bool onPointerUp(PointerEvent&) override { return true; }
    bool blocksPointer() const override { return true; }
};

}  // namespace engine
