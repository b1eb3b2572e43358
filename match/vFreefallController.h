#pragma once
// The freefall after the jump: the character hangs under its freefall pivot, a
// physics body that falls, with its input locked, the "Freefall" animation and the
// freefall camera state. It starts on the start input (or the match state's
// checkCanFreefall) when the character is more than minHeightToFreeFall above the
// ground, and ends on the close input (or the flag again).
#include "engine/core/ClassRegistry.h"
#include "engine/ui/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "framework/InputBinding.h"

#include <string>

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine
class PlayerInput;

class vFreefallController : public engine::Component {
public:
    bool canMove = false;
    bool usingFreefall = false;
    engine::Handle<engine::Rigidbody> freefallPivot;
    InputBinding openCloseFreefall{"Space", "A", "A"};
    float minHeightToFreeFall = 2;
    std::string cameraState = "Freefall";
    engine::Handle<engine::SceneObject> cameraTarget;
    std::string anim_Freefall = "Freefall";
    engine::Event<> onCanUseFreefallEnable, onCanUseFreefallDisable, onStartFreefall, onFreefall, onCloseFreefall;
    engine::Vec3 startPivotPosition{0};
    engine::Vec3 startPivotEuler{0};
    int _startAnimationHash = 0;

    static void Describe(engine::ClassBuilder<vFreefallController>& c);

    bool canUseFreefall() const { return canUseFreefall_; }
    // Fires onCanUseFreefallEnable / Disable when the value changes.
    void setCanUseFreefall(bool value);
    bool freefallConditions() const;
    PlayerInput* tpInput() const { return tpInput_.get(); }

    virtual void StartFreefall();
    virtual void UpdateFreefall();
    virtual void FixedUpdateFreefall();
    virtual void CloseFreefall();

protected:
    void onFirstFrame() override;
    virtual engine::Routine FreefallRoutine();

private:
    engine::Routine SetUp();
    static InputBinding CloseInput() { return {"Space", "Triggers", "Triggers"}; }

    bool canUseFreefall_ = true;
    engine::Handle<PlayerInput> tpInput_;
};
