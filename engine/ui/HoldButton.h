#pragma once
// An on-screen hold button: holds the input's named virtual button `buttonName`
// while a finger or the mouse is down on it, and lets it go when the pointer lifts
// or the widget is switched off (hidden controls let go of what they held). An
// empty name holds nothing.
//
// The engine does not register it; the code that offers it to scene files does,
// under its own class name and field names (a subclass with its own Describe).
#include "engine/core/ClassRegistry.h"  // for the subclasses' Describe
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"

#include <string>

namespace engine {

class HoldButton : public Component, public PointerListener {
public:
    std::string buttonName;

    bool held() const { return held_; }

protected:
    bool onPointerDown(PointerEvent&) override;
    bool onPointerUp(PointerEvent&) override;
    void onDisabled() override;
    bool blocksPointer() const override { return true; }

private:
    void hold(bool held);
    bool held_ = false;
};

}  // namespace engine
