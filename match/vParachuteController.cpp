/*
 * Flies the character under a canopy: it hangs under a tilt object, which leans, on a physics
 * pivot, which moves and turns. UpdateParachute turns the input or DataItem's flag into
 * OpenParachute, whose routine waits for the animator before it hangs the character;
 * FixedUpdateParachute then steers, and a landing contact or a ragdoll leads to CloseParachute.
 * usingParachute is true from the start of the opening, canMove from the moment the character
 * hangs. SetUp has to run first, since it stores the rest pose and rotation speed that closing
 * restores.
 */
#include "match/vParachuteController.h"
#include "engine/core/ClassRegistry.h"

#include "app/DataItem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "framework/ContactRelay.h"
#include "framework/HangingPivot.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "framework/PlayerInput.h"
#include "framework/ThirdPersonCamera.h"
#include "match/vFreefallController.h"

#include <algorithm>
#include <cmath>

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
// An angle in degrees, in (-180, 180].
float Signed(float degrees) {
    // Shifts by half a turn, wraps, and shifts back: 190 becomes 370, wraps to 10 and gives -170.
    // An input of 180 comes out as -180.
    float a = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument: for -200 it yields -20, which is lifted to 340
    // and gives 160.
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
// The angle in degrees between two directions; NaN when either has no length.
float AngleBetween(engine::Vec3 a, engine::Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    // The NaN matters to CheckCollision: it fails the landing comparison, yet is counted as a wall
    // through isnan.
    if (la < 1e-6f || lb < 1e-6f) return NAN;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return
    // NaN; the clamp prevents that.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}
}  // namespace

void vParachuteController::Describe(engine::ClassBuilder<vParachuteController>& c) {
    c.field("canUseParachute", &vParachuteController::canUseParachute_)
        .field("parachutePivot", &vParachuteController::parachutePivot)
        .field("parachuteTilt", &vParachuteController::parachuteTilt)
        .field("openCloseParachute", &vParachuteController::openCloseParachute)
        .field("minHeightToOpenParachute", &vParachuteController::minHeightToOpenParachute)
        .field("minTimeToReOpen", &vParachuteController::minTimeToReOpen)
        .field("dragPitchBack", &vParachuteController::dragPitchBack)
        .field("dragPitchForward", &vParachuteController::dragPitchForward)
        .field("acceleration", &vParachuteController::acceleration)
        .field("speedPitchBack", &vParachuteController::speedPitchBack)
        .field("speedPitchForward", &vParachuteController::speedPitchForward)
        .field("rollSpeed", &vParachuteController::rollSpeed)
        .field("rollAngle", &vParachuteController::rollAngle)
        .field("pitchSpeed", &vParachuteController::pitchSpeed)
        .field("pitchAngle", &vParachuteController::pitchAngle)
        .field("rotationYSpeed", &vParachuteController::rotationYSpeed)
        .field("cameraState", &vParachuteController::cameraState)
        .field("cameraTarget", &vParachuteController::cameraTarget)
        .field("autoAlignCamera", &vParachuteController::autoAlignCamera)
        .field("autoAlignSpeed", &vParachuteController::autoAlignSpeed)
        .field("parachuteStateName", &vParachuteController::parachuteStateName)
        .field("anim_OpenParachute", &vParachuteController::anim_OpenParachute)
        .field("anim_ExitParachute", &vParachuteController::anim_ExitParachute)
        .field("onCanUseParachuteEnable", &vParachuteController::onCanUseParachuteEnable)
        .field("onCanUseParachuteDisable", &vParachuteController::onCanUseParachuteDisable)
        .field("onStartOpen", &vParachuteController::onStartOpen)
        .field("onOpen", &vParachuteController::onOpen)
        .field("onClose", &vParachuteController::onClose)
        .method("OpenParachute", &vParachuteController::OpenParachute)
        .method("ExitParachute", &vParachuteController::ExitParachute)
        .method("ExitParachuteImmedite", &vParachuteController::ExitParachuteImmedite);
}

void vParachuteController::setCanUseParachute(bool value) {
    if (value == canUseParachute_) return;
    canUseParachute_ = value;
    (value ? onCanUseParachuteEnable : onCanUseParachuteDisable).fire();
}

// Null until SetUp has found everything it needs, since tpInput_ is assigned in its success
// branch. The opening conditions then refuse, which is how a failed setup leaves the parachute
// inactive.
CharacterMotor* vParachuteController::motor() const {
    PlayerInput* input = tpInput_.get();
    return input ? input->motor() : nullptr;
}

void vParachuteController::onFirstFrame() { startRoutine(SetUp()); }

engine::Routine vParachuteController::SetUp() {
    co_await engine::EndOfFrame{};
    PlayerInput* input = object().getInParents<PlayerInput>();
    CharacterMotor* m = input ? input->motor() : nullptr;
    if (!input || !m) {
        reportError(
            "finds no PlayerInput with a CharacterMotor among its object's parents; the parachute stays inactive");
    } else if (!parachutePivot || !parachuteTilt) {
        reportErrorf(".{} is not set; the parachute stays inactive",
                     !parachutePivot ? "parachutePivot" : "parachuteTilt");
    } else {
        tpInput_ = input->handle<PlayerInput>();
        auto self = handle<vParachuteController>();
        input->onUpdate.Add(this, [self] {
            if (auto* c = self.get()) c->UpdateParachute();
        });
        input->onFixedUpdate.Add(this, [self] {
            if (auto* c = self.get()) c->FixedUpdateParachute();
        });
        // Flight overwrites freeSpeedRotation with rotationYSpeed, so the motor's own value is
        // kept here for CloseParachute to write back.
        originalFreeSpeedRotation = m->freeSpeedRotation;
        engine::SceneObject& pivot = parachutePivot->object();
        startPivotPosition = pivot.localPosition();
        startPivotEuler = pivot.localEuler();
        ResetTilt();
        parachuteTilt->setActive(false);
        SetPivotFree(*parachutePivot, input->object(), false);
        ListenToPivot(pivot);
        // Takes the character's world position into the pivot's local space; the 1 in the fourth
        // component makes the translation count. For an unrotated, unscaled pivot 2 m above the
        // character the result is (0, -2, 0), which puts the centre of mass at the character.
        parachutePivot->setCenterOfMass(glm::inverse(pivot.worldMatrix()) * glm::vec4(input->object().position(), 1));
    }
    _startAnimationHash = engine::Animator::StringToHash(anim_OpenParachute);
    (canUseParachute_ ? onCanUseParachuteEnable : onCanUseParachuteDisable).fire();
}

void vParachuteController::ResetTilt() {
    if (engine::SceneObject* tilt = parachuteTilt.get()) {
        tilt->setLocalPosition(engine::Vec3(0));
        tilt->setLocalEuler(engine::Vec3(0));
    }
}

bool vParachuteController::openParachuteConditions() const {
    CharacterMotor* m = motor();
    if (!m) return false;
    double now = engine().time().time;
    engine::Log& log = engine().log();
    log.info(TrueFalse(canUseParachute_));
    log.info(TrueFalse(!usingParachute));
    log.info(TrueFalse(!m->ragdolled));
    log.info(TrueFalse(!m->isRolling));
    log.info(TrueFalse(!m->customAction));
    log.info(TrueFalse(m->groundDistance > minHeightToOpenParachute));
    log.info(TrueFalse(timerToReOpen < now));
    // The height decides too: on the ground the open input is also the jump's key,
    // and a canopy opened there would close again at the first contact.
    return canUseParachute_ && !usingParachute && !m->ragdolled && !m->isRolling && timerToReOpen < now &&
           m->groundDistance > minHeightToOpenParachute;
}

void vParachuteController::OpenParachute() {
    if (openParachuteConditions()) startRoutine(OpenParachuteRoutine());
}

// The value 1 makes CloseParachute play the exit animation and leave the grounded state to the
// motor's ground check.
void vParachuteController::ExitParachute() {
    if (!usingParachute) return;
    actionStateToExit = 1;
    CloseParachute();
}

// The value 0 skips the exit animation and makes CloseParachute mark the motor as not grounded.
void vParachuteController::ExitParachuteImmedite() {
    if (!usingParachute) return;
    actionStateToExit = 0;
    CloseParachute();
}

void vParachuteController::UpdateParachute() {
    DataItem* match = DataItem::Instance.get();
    // The conditions come last so that their log lines are written just when an opening is asked
    // for. The flag is cleared on success alone: a request made during a roll stays pending and
    // opens the canopy once the roll is over.
    if ((openCloseParachute.GetButtonDown(engine()) || (match && match->checkCanParachute)) && openParachuteConditions()) {
        engine().log().info("跳伞111");
        OpenParachute();
        if (match) match->checkCanParachute = false;
    }
    CharacterMotor* m = motor();
    if (usingParachute && m && m->ragdolled) {
        engine().log().info("跳伞111");
        ExitParachuteImmedite();
    }
}

// Works in two stages: it locks the motor and starts the animation at once, then waits for the
// open state before moving the character onto the pivot. The canopy can be closed during either
// wait, so usingParachute is tested again after both.
engine::Routine vParachuteController::OpenParachuteRoutine() {
    PlayerInput* input = tpInput_.get();
    CharacterMotor* m = motor();
    if (!input || !m || !parachutePivot || !parachuteTilt) co_return;
    engine::SceneObject& character = input->object();

    onStartOpen.fire();
    // Both flags are set before CloseFreefall below: isParachute tells it to leave input and
    // camera alone, and usingParachute refuses a second opening and lets a contact or ragdoll end
    // this one.
    m->isParachute = true;
    usingParachute = true;
    // An opening during a freefall ends it: the character leaves the freefall pivot,
    // which goes back to rest under it, and falls on its own body until the canopy
    // takes it. (With isParachute set, the freefall leaves the input and the camera.)
    if (vFreefallController* freefall = character.get<vFreefallController>()) freefall->CloseFreefall();
    ResetTilt();
    forwardBackTiltRotation = sidesTiltRotation = engine::Quat(1, 0, 0, 0);

    m->useGroundCheck = false;
    input->SetLockAllInput(true);
    m->isCrouching = false;
    m->lockMovement = true;
    m->lockRotation = true;

    engine::Animator* animator = input->animator();
    if (animator) {
        animator->setInteger("ActionState", 1);
        animator->crossFadeInFixedTime(anim_OpenParachute, 0.25f);
    }
    engine::Rigidbody* body = m->body();
    // Read after CloseFreefall, which has handed the freefall pivot's velocity to this body.
    rememberedVelocity_ = body ? body->velocity() : engine::Vec3(0);

    // The opening lasts until the animator shows the open parachute.
    while (usingParachute) {
        // Fetched again on each pass, because the wait spans frames and the animator may have
        // changed meanwhile.
        animator = input->animator();
        if (!animator) {
            reportErrorOncef("finds no animator on {}; the parachute opens at once", character.path());
            break;
        }
        if (animator->isInState(parachuteStateName)) break;
        co_await engine::NextFrame{};
    }
    // A landing or a ragdoll during the opening closed it already.
    if (!usingParachute || !parachutePivot || !parachuteTilt) co_return;

    onOpen.fire();
    currentDrag = 0;
    horizontalForce = engine::Vec3(rememberedVelocity_.x, 0, rememberedVelocity_.z);
    currentHorizontalSpeed = 0;

    if (body) body->setKinematic(true);
    engine::SceneObject& pivot = parachutePivot->object();
    // The pivot leaves the character before the character goes under the tilt; the reverse order
    // would make each an ancestor of the other.
    pivot.setParent(nullptr, true);
    parachuteTilt->setActive(true);
    character.setParent(parachuteTilt.get(), true);
    character.setLocalEuler(engine::Vec3(0));
    character.setLocalPosition(engine::Vec3(0, character.localPosition().y, 0));
    SetPivotFree(*parachutePivot, input->object(), true);

    m->useAnimations = false;
    m->lockMoveSpeed = true;
    m->moveSpeed = speedPitchBack;
    m->freeSpeedRotation = rotationYSpeed;
    if (body) body->setUseGravity(false);
    if (engine::CapsuleCollider* capsule = m->capsule()) capsule->setTrigger(false);

    // Set after the hierarchy is complete: until then FixedUpdateParachute returns at once and
    // applies no force to the pivot.
    canMove = true;
    co_await engine::EndOfFrame{};
    // A close during the wait has already given the camera back to the character; going on would
    // point it at the parachute target again.
    if (!usingParachute) co_return;
    if (ThirdPersonCamera* cam = input->camera())
        if (engine::SceneObject* target = cameraTarget.get()) cam->SetTarget(target);
    if (!cameraState.empty()) input->ChangeCameraState(cameraState, true);
}

void vParachuteController::FixedUpdateParachute() {
    if (!canMove) return;
    PlayerInput* input = tpInput_.get();
    CharacterMotor* m = motor();
    engine::Rigidbody* pivot = parachutePivot.get();
    engine::SceneObject* tilt = parachuteTilt.get();
    if (!input || !m || !pivot || !tilt) return;
    float h = input->horizontal(), v = input->vertical();
    float magnitude = std::sqrt(h * h + v * v);
    float dt = static_cast<float>(engine().time().fixedDeltaTime);

    if (engine::Animator* animator = input->animator()) {
        float damp = magnitude > 0.1f ? 1.0f : 2.0f;
        animator->setFloat("InputHorizontal", h, damp, dt);
        animator->setFloat("InputVertical", v, damp, dt);
    }

    // Back and neutral input share one speed, since negative v clamps to 0. With speeds of 5 back
    // and 15 forward, v = 0.5 aims at 10.
    float target = speedPitchBack + (speedPitchForward - speedPitchBack) * Clamp01(v);
    // Closes a fraction of the gap per step: with acceleration 2 and a 0.02 s step that is 4 %, so
    // from 0 towards 10 the first step reaches 0.4. The clamp keeps a long step from overshooting.
    currentHorizontalSpeed += (target - currentHorizontalSpeed) * Clamp01(acceleration * dt);

    engine::Vec3 forward = pivot->object().forward();
    // Normalizing a forward of no length would give NaN and spread it into the pivot's velocity.
    horizontalForce = glm::length(forward) > 1e-5f ? glm::normalize(forward) * currentHorizontalSpeed : engine::Vec3(0);

    engine::Vec3 velocity = pivot->velocity();
    float drag = dragPitchBack + (dragPitchForward - dragPitchBack) * Clamp01(v);
    // Pulling back scales the lift with the fall speed. At v = -1 the factor equals -velocity.y: 5
    // when falling at 5 m/s, 1 at 1 m/s. At v = -0.5 and 5 m/s it is 1 + 0.5 * 4 = 3. A rising
    // pivot can turn it negative, which presses down.
    if (v < 0) drag *= 1 + Clamp01(-v) * (-1 - velocity.y);
    currentDrag = drag;
    pivot->addForceAtPosition(engine::Vec3(0, currentDrag, 0), object().position());

    // OpenParachuteRoutine has switched the motor's ground check off, so height and fall speed are
    // written here. heightReached follows the character down instead of holding the height of the
    // opening.
    m->heightReached = input->object().position().y;
    m->verticalVelocity = velocity.y;

    // For back input -v is positive, so the direction of that tilt comes from the sign of
    // pitchAngle.x: with x = -20, v = -0.5 gives -10 degrees.
    float pitch = v > 0 ? v * pitchAngle.y : -v * pitchAngle.x;
    forwardBackTiltRotation = glm::slerp(forwardBackTiltRotation, glm::angleAxis(glm::radians(pitch), engine::Vec3(1, 0, 0)),
                                         Clamp01(pitchSpeed * dt));
    float roll = -h * rollAngle;
    sidesTiltRotation =
        glm::slerp(sidesTiltRotation, glm::angleAxis(glm::radians(roll), engine::Vec3(0, 0, 1)), Clamp01(rollSpeed * dt));
    // The pitch is applied first and the roll second. Both go to the tilt while the yaw goes to
    // the pivot, so leaning the canopy does not bend the pivot's forward direction that sets the
    // course.
    tilt->setLocalRotation(sidesTiltRotation * forwardBackTiltRotation);

    pivot->object().rotate(engine::Vec3(0, h * rotationYSpeed * dt, 0));

    AlignCamera(dt, magnitude);

    // Against a wall the pivot's velocity is left to the physics and the speed drops to 0, so
    // flight builds up from rest after the contact ends. Otherwise the course replaces x and z and
    // the fall speed is kept.
    if (inForwardCollidion)
        currentHorizontalSpeed = 0;
    else
        pivot->setVelocity(engine::Vec3(horizontalForce.x, pivot->velocity().y, horizontalForce.z));
}

// Turns the camera behind the canopy while the player steers and leaves the camera input alone.
// Relies on its caller having checked the pivot and the tilt, which are used here without a test.
void vParachuteController::AlignCamera(float dt, float magnitude) {
    if (!autoAlignCamera) return;
    PlayerInput* input = tpInput_.get();
    ThirdPersonCamera* cam = input ? input->camera() : nullptr;
    if (!cam) return;
    if (magnitude > 0.5f && std::abs(input->cameraHorizontal()) < 0.5f && std::abs(input->cameraVertical()) < 0.5f) {
        // The weight grows over time, so the pull starts gently: at autoAlignSpeed 0.5 it takes 2
        // s to reach full strength. Camera input or a weak stick resets it to 0.
        if (autoAlignWeight < 1) autoAlignWeight += dt * autoAlignSpeed;
        float w = Clamp01(autoAlignWeight);
        float pitchTo = Signed(parachuteTilt->euler().x);
        float yawTo = Signed(parachutePivot->object().euler().y);
        cam->verticalAngle += Signed(pitchTo - cam->verticalAngle) * w;
        // Wrapping the difference picks the short way round: from 170 to -170 it gives +20 instead
        // of -340.
        cam->horizontalAngle += Signed(yawTo - cam->horizontalAngle) * w;
    } else {
        autoAlignWeight = 0;
    }
}

bool vParachuteController::IsOwnContact(const engine::Contact& contact) const {
    PlayerInput* input = tpInput_.get();
    const engine::SceneObject* other = contact.object;
    if (!input || !other) return false;
    const engine::SceneObject& character = input->object();
    // While flying the character hangs under the parachute pivot and the tilt; at rest
    // both pivots hang under the character.
    if (other == &character || other->isDescendantOf(&character) || character.isDescendantOf(other)) return true;
    // The freefall pivot is compared by itself, which covers the case where it does not hang under
    // the character.
    const vFreefallController* freefall = character.get<vFreefallController>();
    const engine::Rigidbody* freefallPivot = freefall ? freefall->freefallPivot.get() : nullptr;
    return freefallPivot && other == &freefallPivot->object();
}

// Judges a contact by its first point: a normal near straight up is a landing and closes the
// canopy, one that opposes the flight direction is a wall. The wall flag is rewritten on each
// outside contact.
void vParachuteController::CheckCollision(const engine::Contact& contact) {
    if (!usingParachute || contact.points.empty() || IsOwnContact(contact)) return;
    engine::Vec3 n = contact.points.front().normal;
    CharacterMotor* m = motor();
    float slopeLimit = m ? m->slopeLimit : 45;
    // Level ground gives 0 degrees and lands; a vertical wall gives 90 and, with the fallback
    // limit of 45, does not.
    if (AngleBetween(engine::Vec3(0, 1, 0), n) < slopeLimit) ExitParachute();
    // The normal is reversed to point into the surface: a head-on wall gives 0, a wall met at 60
    // degrees does not count, and level ground gives 90 in level flight.
    float wall = AngleBetween(object().forward(), -n);
    inForwardCollidion = std::isnan(wall) || wall < 45;
}

// Undoes what the opening changed, whichever stage it had reached. The flags go first, so a
// further contact during the close is ignored, and the rest needs input and motor.
void vParachuteController::CloseParachute() {
    if (!usingParachute) return;
    PlayerInput* input = tpInput_.get();
    CharacterMotor* m = motor();
    if (m) m->isParachute = false;
    // A close at 100 s with minTimeToReOpen 0.5 refuses a new opening until the game time is past
    // 100.5.
    timerToReOpen = engine().time().time + minTimeToReOpen;
    usingParachute = false;
    canMove = false;
    if (!input || !m) return;
    engine::SceneObject& character = input->object();

    if (engine::SceneObject* tilt = parachuteTilt.get()) {
        // The character leaves the tilt before that is switched off, so it is not switched off
        // along with it. During the opening it does not hang there yet, hence the test.
        if (character.parent() == tilt) character.setParent(nullptr, true);
        tilt->setActive(false);
    }
    if (engine::Rigidbody* pivot = parachutePivot.get()) {
        // Comes after the character's release: the pivot goes back under the character, which must
        // no longer be below it.
        SetPivotFree(*pivot, character, false);
        pivot->object().setParent(&character, false);
        pivot->object().setLocalPosition(startPivotPosition);
        pivot->object().setLocalEuler(startPivotEuler);
    }
    ResetTilt();
    // Keeps the heading and drops the lean: (25, 130, 10) becomes (0, 130, 0).
    character.setEuler(engine::Vec3(0, character.euler().y, 0));

    m->useAnimations = true;
    m->lockMoveSpeed = false;
    engine::Animator* animator = input->animator();
    if (actionStateToExit == 1 && animator) animator->crossFadeInFixedTime(anim_ExitParachute, 0.1f);
    if (animator) animator->setInteger("ActionState", 0);
    engine::Rigidbody* body = m->body();
    if (body) body->setDrag(0);
    m->useGroundCheck = true;
    if (actionStateToExit != 1) {
        m->SetGrounded(false);
        if (animator) animator->setBool("IsGrounded", false);
    }
    // A ragdolled character keeps its body settings as they are; otherwise the body is released
    // and falls under gravity again.
    if (!m->ragdolled) {
        m->verticalVelocity = 0;
        if (body) {
            body->setKinematic(false);
            body->setUseGravity(true);
        }
    }
    m->freeSpeedRotation = originalFreeSpeedRotation;
    m->lockMovement = false;
    m->lockRotation = false;
    input->ResetCameraState();
    input->SetLockAllInput(false);
    if (ThirdPersonCamera* cam = input->camera()) cam->SetTarget(&character);
    // Fired last, so listeners find the input unlocked and the camera back on the character.
    onClose.fire();
}

// Contacts of the pivot arrive on another object than the controller's, so a relay there passes
// them on. An existing relay is reused and its two handlers are replaced.
void vParachuteController::ListenToPivot(engine::SceneObject& pivot) {
    ContactRelay* relay = pivot.get<ContactRelay>();
    if (!relay) relay = pivot.add<ContactRelay>();
    auto self = handle<vParachuteController>();
    relay->onContact = [self](const engine::Contact& c) {
        if (auto* p = self.get()) p->CheckCollision(c);
    };
    relay->onContactEnded = [self](const engine::Contact& c) {
        if (auto* p = self.get()) p->onContactEnd(c);
    };
}

void vParachuteController::onContactBegin(const engine::Contact& c) { CheckCollision(c); }
void vParachuteController::onContactStay(const engine::Contact& c) { CheckCollision(c); }
// The end of one outside contact clears the flag even if another wall is still touched; that
// wall's next stay report sets it again.
void vParachuteController::onContactEnd(const engine::Contact& c) {
    if (!IsOwnContact(c)) inForwardCollidion = false;
}
