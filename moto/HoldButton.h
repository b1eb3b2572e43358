#pragma once
// An on-screen button of the riding controls: holds the virtual button `button`
// ("Throttle", "Brake", "Left", "Right", "Wheelie") while a finger or the mouse is
// down on it.
#include "engine/core/Component.h"

#include <string>

namespace moto {

class HoldButton : public engine::Component {
public:
    std::string button;
    static void Describe(engine::ClassBuilder<HoldButton>& c);

protected:
    bool onPointerDown(engine::PointerEvent&) override;
    bool onPointerUp(engine::PointerEvent&) override;
    void onDisabled() override;
    bool blocksPointer() const override { return true; }

private:
    bool held_ = false;
};

}  // namespace moto
