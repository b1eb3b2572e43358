#pragma once
// The mobile input layer: named virtual buttons and axes shared by the on-screen
// controls, a window's keys and the game's own code. A simulated press is one frame
// of button-down, seen in the frame after the press like a press of a real control;
// every simulated press is written to the log with the button's name.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/PointerRouter.h"

#include <string>

namespace engine {
class Engine;
}

namespace MobileInput {
// Presses the named virtual button for one frame and logs its name.
void SimulateButtonDown(engine::Engine& engine, const std::string& name);
bool GetButtonDown(engine::Engine& engine, const std::string& name);
bool GetButton(engine::Engine& engine, const std::string& name);
float GetAxis(engine::Engine& engine, const std::string& name);
}  // namespace MobileInput

// An on-screen button of the layer: the engine's hold button under this class name,
// holding its named virtual button ("buttonName") while a pointer presses it.
class VirtualButton : public engine::HoldButton {
public:
    static void Describe(engine::ClassBuilder<VirtualButton>& c);
};

// An on-screen stick of the layer: a drag from where it was pressed sets the two
// named axes to the offset divided by `radius` (pixels), each limited to [-1, 1];
// they return to 0 when the drag ends.
class VirtualJoystick : public engine::Component, public engine::PointerListener {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 100;

    static void Describe(engine::ClassBuilder<VirtualJoystick>& c);

protected:
    bool onPointerDown(engine::PointerEvent&) override { return true; }
    bool onPointerUp(engine::PointerEvent&) override;
    bool onBeginDrag(engine::PointerEvent& e) override { return onDrag(e); }
    bool onDrag(engine::PointerEvent& e) override;
    bool onEndDrag(engine::PointerEvent&) override;
    void onDisabled() override;
    bool blocksPointer() const override { return true; }

private:
    void Set(engine::Vec2 value);
};

// An on-screen look area of the layer: a drag sets the two named axes to the
// finger's movement in this frame (pixels, right and up) times `sensitivity`, as a
// mouse's movement does in a window, so a swipe turns the camera; at the end of a
// frame that set them they go back to 0.
class VirtualLookArea : public engine::Component, public engine::PointerListener {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f;

    static void Describe(engine::ClassBuilder<VirtualLookArea>& c);

protected:
    bool onPointerDown(engine::PointerEvent&) override { return true; }
    // The drag event that follows carries the same movement.
    bool onBeginDrag(engine::PointerEvent&) override { return true; }
    bool onDrag(engine::PointerEvent& e) override;
    void onDisabled() override;
    bool blocksPointer() const override { return true; }

private:
    void Clear();  // the movement and the axes back to 0
    engine::Routine ClearAtEndOfFrame();

    engine::Vec2 moved_{0};  // this frame's movement so far
    engine::RoutineId clear_;  // the end-of-frame clear, while it waits
};
