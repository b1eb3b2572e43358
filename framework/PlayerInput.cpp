/*
 * Turns axes and buttons into commands for the motor on the same object and for the follow camera.
 * The motor is looked up at creation and the camera settled on the first frame. After that, frames
 * write the wishes (direction, sprint, crouch, jump) and physics steps run the motor's update on
 * them. Motor and camera are held as handles and tested at use, so a missing one just drops its
 * part. The hooks fire either way, locked or not.
 */
#include "framework/PlayerInput.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/SceneObject.h"
#include "framework/CharacterMotor.h"
#include "framework/ThirdPersonCamera.h"
#include "engine/animation/Animator.h"

#include <algorithm>

void PlayerInput::Describe(engine::ClassBuilder<PlayerInput>& c) {
    c.field("horizontalAxis", &PlayerInput::horizontalAxis)
        .field("verticalAxis", &PlayerInput::verticalAxis)
        .field("cameraHorizontalAxis", &PlayerInput::cameraHorizontalAxis)
        .field("cameraVerticalAxis", &PlayerInput::cameraVerticalAxis)
        .field("sprintInput", &PlayerInput::sprintInput)
        .field("crouchInput", &PlayerInput::crouchInput)
        .field("jumpInput", &PlayerInput::jumpInput)
        .field("tpCamera", &PlayerInput::tpCamera)
        .field("lockInput", &PlayerInput::lockInput);
}

void PlayerInput::onCreate() {
    if (CharacterMotor* m = object().get<CharacterMotor>())
        motor_ = m->handle<CharacterMotor>();
    else
        reportError("finds no CharacterMotor on its object; the character will not move");
}

void PlayerInput::onFirstFrame() {
    if (!tpCamera)
        if (auto* cam = engine().findComponent<ThirdPersonCamera>()) tpCamera = cam->handle<ThirdPersonCamera>();
    // A camera that already follows something keeps its target; one without a target is pointed at
    // this character.
    if (ThirdPersonCamera* cam = tpCamera.get())
        if (!cam->target) cam->SetTarget(&object());
}

CharacterMotor* PlayerInput::motor() const { return motor_.get(); }

float PlayerInput::Axis(const std::string& name, const char* negativeKey, const char* positiveKey) {
    engine::Input& in = engine().input();
    float v = in.axis(name);
    if (negativeKey && in.keyHeld(negativeKey)) v -= 1;
    if (positiveKey && in.keyHeld(positiveKey)) v += 1;
    // Stick and keys add up, so the sum can leave the range: a stick at 0.6 with D held gives 1.6,
    // returned as 1. Opposite keys cancel out.
    return std::clamp(v, -1.0f, 1.0f);
}

float PlayerInput::horizontal() { return Axis(horizontalAxis, "A", "D"); }
float PlayerInput::vertical() { return Axis(verticalAxis, "S", "W"); }
float PlayerInput::cameraHorizontal() { return Axis(cameraHorizontalAxis, nullptr, nullptr); }
float PlayerInput::cameraVertical() { return Axis(cameraVerticalAxis, nullptr, nullptr); }

void PlayerInput::ChangeCameraState(const std::string& name, bool smooth) {
    if (ThirdPersonCamera* cam = camera()) cam->ChangeState(name, smooth);
}

void PlayerInput::ResetCameraState() {
    if (ThirdPersonCamera* cam = camera()) cam->ResetState();
}

void PlayerInput::onPhysicsStep() {
    if (CharacterMotor* m = motor()) m->UpdateMotor(static_cast<float>(engine().time().fixedDeltaTime));
    onFixedUpdate.Fire();
}

void PlayerInput::onFrame() {
    if (CharacterMotor* m = motor()) {
        // Locking writes zeros instead of just skipping the input: onPhysicsStep() keeps updating
        // the motor, which would otherwise go on with the last direction it was given.
        if (!lockInput)
            HandleInput(*m);
        else
            m->input = engine::Vec2(0), m->moveDirection = engine::Vec3(0), m->isSprinting = false;
    }
    onUpdate.Fire();
}

void PlayerInput::HandleInput(CharacterMotor& m) {
    m.input = engine::Vec2(horizontal(), vertical());
    engine::Vec3 forward(0, 0, 1), right(1, 0, 0);
    if (ThirdPersonCamera* cam = camera()) {
        // The camera turns first, so the angle read below already holds whatever this frame's
        // camera stick did to it.
        cam->RotateCamera(cameraHorizontal(), cameraVertical());
        // Yaw alone is used, so looking up or down neither tilts nor shortens the walk.
        engine::Quat yaw = engine::QuatFromEuler(engine::Vec3(0, cam->horizontalAngle, 0));
        forward = yaw * forward;
        right = yaw * right;
    }
    m.moveDirection = right * m.input.x + forward * m.input.y;
    // Read before the crouch toggle below, so a crouch pressed in this frame affects sprinting
    // from the next one.
    m.isSprinting = sprintInput.GetButton(engine()) && !m.isCrouching;
    if (crouchInput.GetButtonDown(engine())) m.Crouch(!m.isCrouching);
    if (jumpInput.GetButtonDown(engine())) m.Jump();
}

engine::Animator* PlayerInput::animator() const {
    if (engine::Animator* a = object().get<engine::Animator>()) return a;
    return object().getInChildren<engine::Animator>(true);
}
