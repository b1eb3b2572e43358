/*
 * Carries the character through a freefall by hanging it under a separate physics pivot, then puts
 * both back. SetUp hooks two callbacks into PlayerInput, so UpdateFreefall and FixedUpdateFreefall
 * run from its events. UpdateFreefall turns the buttons or DataItem's checkCanFreefall into
 * StartFreefall or CloseFreefall, and usingFreefall tells the two phases apart. SetUp has to store
 * the pivot's rest pose before the first fall, because CloseFreefall returns the pivot to it. The
 * parachute controller also calls CloseFreefall when a canopy opens.
 */
#include "match/vFreefallController.h"
#include "engine/core/ClassRegistry.h"

#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "framework/ThirdPersonCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/animation/Animator.h"
#include "framework/HangingPivot.h"

void vFreefallController::Describe(engine::ClassBuilder<vFreefallController>& c) {
    // canUseFreefall is bound to the member itself, not to setCanUseFreefall, so a value set
    // through that pointer fires no event; SetUp announces the starting value.
    c.field("canMove", &vFreefallController::canMove)
        .field("canUseFreefall", &vFreefallController::canUseFreefall_)
        .field("freefallPivot", &vFreefallController::freefallPivot)
        .field("openCloseFreefall", &vFreefallController::openCloseFreefall)
        .field("minHeightToFreeFall", &vFreefallController::minHeightToFreeFall)
        .field("cameraState", &vFreefallController::cameraState)
        .field("cameraTarget", &vFreefallController::cameraTarget)
        .field("anim_Freefall", &vFreefallController::anim_Freefall)
        .field("onCanUseFreefallEnable", &vFreefallController::onCanUseFreefallEnable)
        .field("onCanUseFreefallDisable", &vFreefallController::onCanUseFreefallDisable)
        .field("onStartFreefall", &vFreefallController::onStartFreefall)
        .field("onFreefall", &vFreefallController::onFreefall)
        .field("onCloseFreefall", &vFreefallController::onCloseFreefall)
        .method("StartFreefall", &vFreefallController::StartFreefall)
        .method("CloseFreefall", &vFreefallController::CloseFreefall);
}

void vFreefallController::setCanUseFreefall(bool value) {
    if (value == canUseFreefall_) return;
    canUseFreefall_ = value;
    (value ? onCanUseFreefallEnable : onCanUseFreefallDisable).fire();
}

void vFreefallController::onFirstFrame() { startRoutine(SetUp()); }

// A missing input or pivot is reported, yet the event at the end still fires: listeners learn the
// starting value of canUseFreefall_, which setCanUseFreefall would not send because it reports
// changes.
engine::Routine vFreefallController::SetUp() {
    co_await engine::EndOfFrame{};
    PlayerInput* input = object().getInParents<PlayerInput>();
    if (input) {
        tpInput_ = input->handle<PlayerInput>();
        // The callbacks hold a handle instead of this: once the controller is gone, get() yields
        // null and the call does nothing.
        auto self = handle<vFreefallController>();
        input->onUpdate.Add(this, [self] {
            if (auto* c = self.get()) c->UpdateFreefall();
        });
        input->onFixedUpdate.Add(this, [self] {
            if (auto* c = self.get()) c->FixedUpdateFreefall();
        });
        if (engine::Rigidbody* pivot = freefallPivot.get()) {
            // The rest pose is read before the pivot is first released; CloseFreefall restores it
            // after a fall.
            startPivotPosition = pivot->object().localPosition();
            startPivotEuler = pivot->object().localEuler();
            SetPivotFree(*pivot, input->object(), false);
        } else {
            reportError(".freefallPivot is not set; the freefall stays inactive");
        }
    } else {
        reportError("finds no PlayerInput among its object's parents; the freefall stays inactive");
    }
    _startAnimationHash = engine::Animator::StringToHash(anim_Freefall);
    (canUseFreefall_ ? onCanUseFreefallEnable : onCanUseFreefallDisable).fire();
}

bool vFreefallController::freefallConditions() const {
    PlayerInput* input = tpInput_.get();
    CharacterMotor* motor = input ? input->motor() : nullptr;
    if (!motor || !freefallPivot) return false;
    // Under an open parachute the start input is the parachute's too: it starts nothing.
    return canUseFreefall_ && !usingFreefall && !motor->ragdolled && !motor->isRolling && !motor->isParachute &&
           motor->groundDistance > minHeightToFreeFall;
}

void vFreefallController::StartFreefall() {
    if (canUseFreefall_ && !usingFreefall) startRoutine(FreefallRoutine());
}

void vFreefallController::UpdateFreefall() {
    DataItem* match = DataItem::Instance.get();
    bool flag = match && match->checkCanFreefall;
    if ((openCloseFreefall.GetButtonDown(engine()) || flag) && freefallConditions()) {
        StartFreefall();
        // Clearing the flag here keeps the same request from reaching the close test below, which
        // would end the freefall it has just asked for.
        if (match) match->checkCanFreefall = false;
    }
    // A flag still set at this point did not pass the start conditions. During a freefall it means
    // close; otherwise CloseFreefall returns at once and the request is dropped.
    if (CloseInput().GetButtonDown(engine()) || (match && match->checkCanFreefall)) {
        CloseFreefall();
        if (match) match->checkCanFreefall = false;
    }
}

void vFreefallController::FixedUpdateFreefall() {
    if (!canMove || !usingFreefall) return;
    PlayerInput* input = tpInput_.get();
    engine::Rigidbody* pivot = freefallPivot.get();
    if (!input || !pivot) return;
    // The input acts as a turning rate in degrees per second: an input of 1 over a 0.02 s step
    // gives 0.02 degrees.
    float degrees = input->horizontal() * static_cast<float>(engine().time().fixedDeltaTime);
    pivot->object().rotate(engine::Vec3(0, degrees, 0));
}

engine::Routine vFreefallController::FreefallRoutine() {
    PlayerInput* input = tpInput_.get();
    CharacterMotor* motor = input ? input->motor() : nullptr;
    engine::Rigidbody* pivot = freefallPivot.get();
    if (!input || !motor || !pivot) co_return;
    engine::SceneObject& character = input->object();

    onStartFreefall.fire();
    motor->isFreefall = true;
    usingFreefall = true;
    input->SetLockAllInput(true);
    if (engine::Animator* animator = input->animator()) animator->crossFadeInFixedTime(anim_Freefall, 0.25f);
    onFreefall.fire();

    // The pivot is detached first: at rest it hangs under the character, and parenting the
    // character to it before that would close a loop in the hierarchy.
    pivot->object().setParent(nullptr, true);
    character.setParent(&pivot->object(), true);
    character.setLocalEuler(engine::Vec3(0));
    // Drops the sideways offset and keeps the height: (0.3, -1.2, 0.1) becomes (0, -1.2, 0).
    character.setLocalPosition(engine::Vec3(0, character.localPosition().y, 0));
    // The character is carried by the pivot: its own body follows it.
    if (engine::Rigidbody* body = motor->body()) body->setKinematic(true);
    SetPivotFree(*pivot, input->object(), true);

    if (engine::SceneObject* target = cameraTarget.get())
        if (ThirdPersonCamera* cam = input->camera()) cam->SetTarget(target);
    if (!cameraState.empty()) input->ChangeCameraState(cameraState, true);
    co_await engine::EndOfFrame{};
}

void vFreefallController::CloseFreefall() {
    if (!usingFreefall) return;
    PlayerInput* input = tpInput_.get();
    CharacterMotor* motor = input ? input->motor() : nullptr;
    engine::Rigidbody* pivot = freefallPivot.get();
    // The state is cleared before the null checks, so a lost input or pivot cannot leave the
    // character marked as falling.
    if (motor) motor->isFreefall = false;
    canMove = false;
    usingFreefall = false;
    if (!input || !pivot) return;
    engine::SceneObject& character = input->object();

    // The parachute may have taken the character over already; only a character
    // still hanging under this pivot is released, and then its body falls on by
    // itself at the pivot's speed.
    if (character.parent() == &pivot->object()) {
        character.setParent(nullptr, true);
        if (engine::Rigidbody* body = motor ? motor->body() : nullptr) {
            body->setKinematic(false);
            body->setVelocity(pivot->velocity());
        }
    }
    SetPivotFree(*pivot, input->object(), false);
    pivot->object().setParent(&character, false);
    pivot->object().setLocalPosition(startPivotPosition);
    pivot->object().setLocalEuler(startPivotEuler);

    // An open parachute holds the input and the camera; the close leaves them to it.
    if (!motor || !motor->isParachute) {
        input->ResetCameraState();
        input->SetLockAllInput(false);
    }
    onCloseFreefall.fire();
}
