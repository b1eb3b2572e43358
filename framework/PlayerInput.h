#pragma once
// The player input controller: reads the stick, the camera stick and the action
// buttons (the mobile input layer's virtual axes and buttons, and keys in a window)
// and drives the character's motor and the third-person camera with them. Other
// components hook its per-frame and per-physics-step events; while all input is
// locked it drives nothing, but the axes stay readable for those hooks.
//
// Per physics step: the motor's update, then the onFixedUpdate hooks.
// Per frame: the input (unless locked), then the onUpdate hooks.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/Hooks.h"
#include "framework/InputBinding.h"

#include <string>

class CharacterMotor;
class ThirdPersonCamera;
namespace engine {
class Animator;
}

class PlayerInput : public engine::Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string cameraHorizontalAxis = "Mouse X";
    std::string cameraVerticalAxis = "Mouse Y";
    InputBinding sprintInput{"Left Shift", "LB", "Sprint"};
    InputBinding crouchInput{"C", "Y", "Crouch"};
    InputBinding jumpInput{"Space", "X", "Jump"};
    // The camera that follows this character; the first one in the scene if unset.
    engine::Handle<ThirdPersonCamera> tpCamera;
    bool lockInput = false;

    Hooks onUpdate;
    Hooks onFixedUpdate;

    static void Describe(engine::ClassBuilder<PlayerInput>& c);

    // The stick and the camera stick, each in [-1, 1] (keys W A S D add to the stick).
    float horizontal();
    float vertical();
    float cameraHorizontal();
    float cameraVertical();

    void SetLockAllInput(bool lock) { lockInput = lock; }
    CharacterMotor* motor() const;
    ThirdPersonCamera* camera() const { return tpCamera.get(); }
    engine::Animator* animator() const;
    void ChangeCameraState(const std::string& name, bool smooth);
    void ResetCameraState();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    void HandleInput(CharacterMotor& m);
    float Axis(const std::string& name, const char* negativeKey, const char* positiveKey);

    engine::Handle<CharacterMotor> motor_;
};
