#pragma once
// A swipe area of the match HUD: each drag event's movement becomes the pad's
// horizontal and vertical values (on the axes `ControlMoveAxis` names), held in two
// VirtualAxis objects. A finger that rests for more than 2 rendered frames zeroes
// them; after release they fade out by `Friction` (with `PreserveInertia`) or drop
// to 0. Every 2 seconds from the moment it is enabled the pad is reset, even
// during a swipe. It keeps its values to itself: the camera and the character are
// driven by the mobile input layer.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "match/ControlMovementDirection.h"
#include "match/VirtualAxis.h"

#include <memory>
#include <string>

namespace engine {
class SceneObject;
}

class Touchpad : public engine::Component, public engine::PointerListener {
public:
    static constexpr double kResetPeriod = 2;      // seconds of game time
    static constexpr float kMaxTravel = 400;       // pixels: past this the frame step stops
    static constexpr int kRestFrames = 2;          // rendered frames without a drag
    static constexpr float kAimFactor = 0.3f;

    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    bool PreserveInertia = true;
    float Friction = 3;
    ControlMovementDirection ControlMoveAxis = ControlMovementDirection::Both;
    engine::Handle<engine::SceneObject> Player;

    engine::Vec2 originPos{0};
    engine::Vec2 originPosNow{0};
    engine::Vec2 aimPoint{0};
    std::unique_ptr<VirtualAxis> _horizintalAxis;
    std::unique_ptr<VirtualAxis> _verticalAxis;
    int _lastDragFrameNumber = 0;
    bool _isCurrentlyTweaking = false;

    static void Describe(engine::ClassBuilder<Touchpad>& c);

    float horizontal() const { return _horizintalAxis ? _horizintalAxis->Value : 0; }
    float vertical() const { return _verticalAxis ? _verticalAxis->Value : 0; }

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    bool onPointerDown(engine::PointerEvent& e) override;
    bool onBeginDrag(engine::PointerEvent&) override { return true; }
    bool onDrag(engine::PointerEvent& e) override;
    bool onPointerUp(engine::PointerEvent& e) override;
    bool blocksPointer() const override { return true; }

private:
    void SetValues(float h, float v);
    engine::Routine ResetCycle();
    int RenderedFrames() const;

    engine::RoutineId resetCycle_;
};
