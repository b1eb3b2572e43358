#include "framework/CharacterMotor.h"
#include "engine/core/ClassRegistry.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "framework/ZoneSource.h"

#include <algorithm>
#include <cmath>

void CharacterMotor::Describe(engine::ClassBuilder<CharacterMotor>& c) {
    c.field("maxHealth", &CharacterMotor::maxHealth)
        .field("walkSpeed", &CharacterMotor::walkSpeed)
        .field("runSpeed", &CharacterMotor::runSpeed)
        .field("sprintSpeed", &CharacterMotor::sprintSpeed)
        .field("crouchSpeed", &CharacterMotor::crouchSpeed)
        .field("jumpHeight", &CharacterMotor::jumpHeight)
        .field("freeSpeedRotation", &CharacterMotor::freeSpeedRotation)
        .field("slopeLimit", &CharacterMotor::slopeLimit)
        .field("stepHeight", &CharacterMotor::stepHeight)
        .field("groundMinDistance", &CharacterMotor::groundMinDistance)
        .field("groundCheckDistance", &CharacterMotor::groundCheckDistance)
        .field("useGroundCheck", &CharacterMotor::useGroundCheck)
        .field("useAnimations", &CharacterMotor::useAnimations)
        .field("hitPoseTime", &CharacterMotor::hitPoseTime)
        .field("firePoseTime", &CharacterMotor::firePoseTime)
        .field("groundLayers", &CharacterMotor::groundLayers)
        .field("poisonCircleDamage", &CharacterMotor::poisonCircleDamage)
        .field("damageScaledMultiplier", &CharacterMotor::damageScaledMultiplier)
        .field("circleMgr", &CharacterMotor::circleMgr)
        .field("landingDust", &CharacterMotor::landingDust)
        .field("landingDustHeight", &CharacterMotor::landingDustHeight)
        .field("landingDustCount", &CharacterMotor::landingDustCount)
        .method("Jump", &CharacterMotor::Jump)
        .method("EnableRagdoll", &CharacterMotor::EnableRagdoll);
}

void CharacterMotor::onCreate() {
    // Replaces whatever currentHealth held, so a derived motor that overrides onCreate must call
    // this one to start at its own maxHealth.
    currentHealth = maxHealth;
    groundDistance = groundCheckDistance;  // unknown until the first check
}

void CharacterMotor::UpdateMotor(float dt) {
    if (!isDead) {
        // A body let go of (a landing) or dynamic in its scene file is moved from now on.
        if (engine::Rigidbody* b = body(); b && !b->isKinematic() && !ragdolled && !isFreefall && !isParachute)
            TakeBody(*b);
        const bool wasGrounded = isGrounded;
        if (useGroundCheck) CheckGround();
        if (isGrounded && !wasGrounded) ThrowLandingDust();
        ControlLocomotion(dt);
        ControlRotation(dt);
    }
    UpdateAnimatorParameters();
    CircleDamageTrigger();
    onMotorUpdated.Fire();
}

void CharacterMotor::ThrowLandingDust() {
    engine::SceneObject* dust = landingDust.get();
    // heightReached holds the top of this time in the air until the locomotion
    // after the ground check brings it down to the feet.
    if (!dust || heightReached - object().position().y < landingDustHeight) return;
    auto* emitter = dust->get<engine::ParticleEmitter>();
    if (!emitter) {
        reportErrorOncef(".landingDust '{}' carries no ParticleEmitter; no dust on landing", dust->path());
        return;
    }
    emitter->emit(std::max(landingDustCount, 0));
}

// ---- Zone damage ----

void CharacterMotor::CircleDamageTrigger() { ApplyZoneDamage(); }

// The search through the holder's components is done once and its result kept. The raw zone_
// pointer is trusted only while the handle to the same component is still valid; once that
// component is gone, the holder is searched again.
ZoneSource* CharacterMotor::Zone() {
    if (zoneComponent_) return zone_;
    zone_ = nullptr;
    engine::SceneObject* holder = circleMgr.get();
    if (!holder) return nullptr;
    for (size_t i = 0; i < holder->componentCount(); ++i) {
        engine::Component* c = holder->component(i);
        if (auto* zone = dynamic_cast<ZoneSource*>(c)) {
            zoneComponent_ = c->handle();
            zone_ = zone;
            return zone_;
        }
    }
    return nullptr;
}

void CharacterMotor::ApplyZoneDamage() {
    ZoneSource* zone = Zone();
    if (!zone) {
        reportErrorOncef(".circleMgr {}; no zone damage",
                         circleMgr ? "'" + circleMgr->path() + "' carries no safe zone" : "is not set");
        return;
    }
    if (!zone->ZoneActive()) return;
    engine::Vec3 p = object().position();
    float distance = glm::length(engine::Vec2(p.x, p.z) - zone->ZoneCentre());
    if (distance <= zone->ZoneRadius()) return;
    DamageRecord record;
    record.damageValue = poisonCircleDamage * damageScaledMultiplier;
    record.hitReaction = false;
    record.damageType = "poison circle";
    TakeDamage(record);
}

// The stick's deflection both picks the gait and scales it: at 0.5 the default speed is 2 x 0.5 =
// 1, at 0.6 it is 4 x 0.6 = 2.4. Crouching wins over sprinting when both are set.
float CharacterMotor::TargetSpeed() const {
    float magnitude = std::min(1.0f, glm::length(input));
    if (isCrouching) return crouchSpeed * magnitude;
    if (isSprinting) return sprintSpeed * magnitude;
    return (magnitude > 0.5f ? runSpeed : walkSpeed) * magnitude;
}

void CharacterMotor::TakeDamage(const DamageRecord& damage) {
    if (isDead) return;
    currentHealth -= damage.damageValue;
    lastDamage = damage;
    if (damage.hitReaction) hitAt_ = engine().time().time;
    onReceiveDamage.Fire();
    if (currentHealth <= 0) Die();
}

void CharacterMotor::Die() {
    currentHealth = 0;
    isDead = true;
    input = engine::Vec2(0);
    moveDirection = engine::Vec3(0);
    // A death the animator plays (its controller has IsDead) shows the fall in its
    // clip: the body only drops to the ground, upright, or the clip's fall and the
    // body's would add up.
    const engine::Animator* a = useAnimations ? animator() : nullptr;
    LetGo(!(a && a->hasParameter("IsDead")));
    onDead.Fire();
}

void CharacterMotor::Crouch(bool on) { isCrouching = on && !isDead; }

// ---- On the rigid body ----

const CharacterMotor::Parts& CharacterMotor::parts() const {
    Parts& p = parts_;
    const bool gone = (p.hadBody && !p.body) || (p.hadCapsule && !p.capsule) || (p.hadAnimator && !p.animator);
    if (gone || p.components != object().componentCount()) {
        auto find = [this]<class T>(engine::Handle<T>& h, bool& had) {
            T* c = object().get<T>();
            h = c ? c->template handle<T>() : engine::Handle<T>();
            had = c != nullptr;
        };
        find(p.body, p.hadBody);
        find(p.capsule, p.hadCapsule);
        find(p.animator, p.hadAnimator);
        p.components = object().componentCount();
    }
    return p;
}

engine::Rigidbody* CharacterMotor::body() const { return parts().body.get(); }
engine::CapsuleCollider* CharacterMotor::capsule() const { return parts().capsule.get(); }

void CharacterMotor::onEnabled() {
    if (engine::Rigidbody* b = body(); b && !ragdolled) {
        b->setConstraints(engine::FreezeRotation);  // for the moments it is dynamic
        if (!isDead && !b->isKinematic()) TakeBody(*b);
    }
    if (useGroundCheck) CheckGround();
}

bool CharacterMotor::MovesBody() const {
    const engine::Rigidbody* b = body();
    return ownsBody_ && b && b->isKinematic() && b->kinematicCalls() == ownedAt_ && !ragdolled && !isFreefall &&
           !isParachute;
}

void CharacterMotor::TakeBody(engine::Rigidbody& b) {
    const engine::Vec3 v = b.velocity();
    b.setKinematic(true);
    ownsBody_ = true;
    ownedAt_ = b.kinematicCalls();
    velocity_ = engine::Vec3(v.x, 0, v.z);
    verticalVelocity = v.y;
    moveGrounded_ = false;
}

float CharacterMotor::CapsuleRadius() const {
    engine::CapsuleCollider* c = capsule();
    return c ? c->radius() : 0.3f;
}

// A radius of 0 casts a thin ray, anything larger a sphere. The character's own body is skipped,
// since the casts start inside or close to its capsule.
std::optional<engine::RaycastHit> CharacterMotor::CastDown(engine::Vec3 from, float radius, float distance) const {
    engine::QueryFilter filter;
    filter.layerMask = groundLayers;
    filter.skip = body();
    engine::PhysicsWorld& world = engine().service<engine::Physics>().worldOf(object());
    if (radius > 0) return world.sphereCast(from, radius, engine::Vec3(0, -1, 0), distance, filter);
    return world.raycast(from, engine::Vec3(0, -1, 0), distance, filter);
}

void CharacterMotor::CheckGround() {
    if (MovesBody() && moveGrounded_) {
        // The last move ended on walkable ground: the character stands on it.
        groundAngle = glm::degrees(std::acos(std::clamp(moveGroundNormal_.y, -1.0f, 1.0f)));
        isGrounded = true;
        groundDistance = 0;
        return;
    }
    // A sphere a little thinner than the capsule's lower cap, from the cap's centre
    // down: over level ground it meets the ground after a tenth of the radius.
    float r = CapsuleRadius();
    engine::Vec3 feet = object().position();
    float probe = r * 0.9f;
    auto hit = CastDown(feet + engine::Vec3(0, r, 0), probe, groundCheckDistance + r);
    if (!hit) {
        groundDistance = groundCheckDistance;
        groundAngle = 0;
        isGrounded = false;
        return;
    }
    float distance = std::max(0.0f, hit->distance - (r - probe));
    groundAngle = glm::degrees(std::acos(std::clamp(hit->normal.y, -1.0f, 1.0f)));
    bool walkable = groundAngle <= slopeLimit;
    isGrounded = walkable && distance <= groundMinDistance;
    groundDistance = isGrounded ? 0.0f : distance;
}

void CharacterMotor::ControlLocomotion(float dt) {
    engine::Rigidbody* b = body();
    if (!b || !MovesBody()) return;
    float y = object().position().y;
    heightReached = isGrounded ? y : std::max(heightReached, y);
    if (!lockMoveSpeed) moveSpeed = TargetSpeed();
    if (isGrounded) {
        // On the ground the stick sets the speed at once; a locked character stands.
        engine::Vec3 dir(moveDirection.x, 0, moveDirection.z);
        float length = glm::length(dir);
        if (length > 1) dir /= length;
        velocity_ = lockMovement ? engine::Vec3(0) : dir * moveSpeed;
        if (verticalVelocity < 0) verticalVelocity = 0;
    }
    // In the air the character keeps the level speed it left the ground with.
    if (b->useGravity()) verticalVelocity += engine().service<engine::Physics>().worldOf(object()).gravity().y * dt;
    Move(*b, velocity_ * dt, dt);
}

void CharacterMotor::Move(engine::Rigidbody& b, engine::Vec3 walk, float dt) {
    engine::PhysicsWorld& world = engine().service<engine::Physics>().worldOf(object());
    engine::CharacterMove how;
    how.slopeLimit = slopeLimit;
    how.layerMask = static_cast<uint32_t>(groundLayers);
    how.reach = stepHeight + 0.1f;  // the step up and the look for the ground below
    const engine::Vec3 start = object().position();
    // On the ground the walk goes level (and up or down the ground it meets): gravity
    // in the same move would make a standing character creep down a slope.
    const bool wasGrounded = isGrounded && verticalVelocity <= 0;
    const engine::Vec3 motion = wasGrounded ? walk : walk + engine::Vec3(0, verticalVelocity * dt, 0);
    engine::CharacterMoveResult moved;
    if (glm::length(motion) > 1e-6f) moved = world.moveCharacter(b, motion, how);
    if (moved.hits > 0) Push(moved.lastHit, walk, dt);
    const float wanted = glm::length(walk);
    const float reached = glm::length(engine::Vec2(moved.moved.x, moved.moved.z));
    // Stopped by something in the way: perhaps a step to climb.
    if (wasGrounded && wanted > 1e-4f && reached < wanted * 0.9f && StepUp(b, start, walk, reached)) return;
    moveGrounded_ = moved.grounded;
    moveGroundNormal_ = moved.groundNormal;
    if (!wasGrounded) return;
    // The ground is kept under the feet, down a slope or a low step, when it lies
    // within stepHeight: found by a move straight down that stops at the first
    // surface (and undone when there is none).
    how.maxSlides = 0;
    engine::CharacterMoveResult down = world.moveCharacter(b, engine::Vec3(0, -stepHeight, 0), how);
    if (down.grounded) {
        moveGrounded_ = true;
        moveGroundNormal_ = down.groundNormal;
        return;
    }
    moveGrounded_ = false;
    world.moveCharacter(b, -down.moved, how);
}

bool CharacterMotor::StepUp(engine::Rigidbody& b, engine::Vec3 start, engine::Vec3 walk, float reached) {
    engine::PhysicsWorld& world = engine().service<engine::Physics>().worldOf(object());
    engine::CharacterMove how;
    how.slopeLimit = slopeLimit;
    how.layerMask = static_cast<uint32_t>(groundLayers);
    const engine::Vec3 blocked = object().position();
    object().setPosition(start);
    const engine::CharacterMoveResult up = world.moveCharacter(b, engine::Vec3(0, stepHeight, 0), how);
    const engine::CharacterMoveResult ahead = world.moveCharacter(b, walk, how);
    const engine::CharacterMoveResult down = world.moveCharacter(b, engine::Vec3(0, -up.moved.y - 0.01f, 0), how);
    const float progress = glm::length(engine::Vec2(ahead.moved.x, ahead.moved.z));
    const float rise = object().position().y - start.y;
    // Put down on the step's top, or on its edge, where the next moves round it.
    if (progress > reached + 1e-3f && rise > 0.005f && rise <= stepHeight + 0.01f) {
        moveGrounded_ = true;
        moveGroundNormal_ = down.grounded ? down.groundNormal : engine::Vec3(0, 1, 0);
        return true;
    }
    object().setPosition(blocked);
    world.moveCharacter(b, engine::Vec3(0), how);  // the body back where the blocked move left it
    return false;
}

void CharacterMotor::Push(engine::Collider* hit, engine::Vec3 walk, float dt) {
    engine::Rigidbody* prop = hit ? hit->attachedBody() : nullptr;
    if (!prop || prop->isKinematic() || dt <= 0) return;
    const float length = glm::length(walk);
    if (length < 1e-5f) return;
    const engine::Vec3 dir = walk / length;
    const float target = pushStrength * length / dt;
    const float along = glm::dot(prop->velocity(), dir);
    if (along < target) prop->addForce(dir * (target - along), engine::ForceMode::VelocityChange);
}

void CharacterMotor::ControlRotation(float dt) {
    if (lockRotation || ragdolled) return;
    engine::Vec3 dir(moveDirection.x, 0, moveDirection.z);
    if (glm::length(dir) < 0.1f) return;
    float target = glm::degrees(std::atan2(dir.x, dir.z));
    float current = engine::YawFromQuat(object().rotation());
    float diff = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
    float stepDeg = freeSpeedRotation * dt;
    float turn = std::clamp(diff, -stepDeg, stepDeg);
    object().setEuler(engine::Vec3(0, current + turn, 0));
}

void CharacterMotor::Jump() {
    if (!MovesBody() || isDead || !isGrounded || lockMovement || customAction || isCrouching) return;
    float g = -engine().service<engine::Physics>().worldOf(object()).gravity().y;
    verticalVelocity = std::sqrt(2 * std::max(g, 0.0f) * jumpHeight);
    isGrounded = false;
    moveGrounded_ = false;
}

void CharacterMotor::EnableRagdoll() { LetGo(true); }

void CharacterMotor::LetGo(bool fallOver) {
    ragdolled = true;
    moveGrounded_ = false;
    if (engine::Rigidbody* b = body()) {
        // The fall is the solver's: a body the motor moved becomes dynamic again.
        if (ownsBody_ && b->isKinematic()) {
            b->setKinematic(false);
            b->setVelocity(velocity_ + engine::Vec3(0, verticalVelocity, 0));
        }
        ownsBody_ = false;
        if (!fallOver) {
            // Upright and not turning (a flinch may have leant it), for the clip.
            object().setEuler(engine::Vec3(0, engine::YawFromQuat(object().rotation()), 0));
            b->setAngularVelocity(engine::Vec3(0));
            return;
        }
        b->setConstraints(0);
        if (!b->isKinematic()) b->addTorque(object().right() * 40.0f, engine::ForceMode::Impulse);
    }
}

engine::Animator* CharacterMotor::animator() const { return parts().animator.get(); }

void CharacterMotor::UpdateAnimatorParameters() {
    engine::Animator* a = animator();
    if (!a || !useAnimations) return;
    float dt = static_cast<float>(engine().time().fixedDeltaTime);
    a->setFloat("InputMagnitude", isDead ? 0.0f : std::min(1.0f, glm::length(input)), 0.1f, dt);
    a->setBool("IsGrounded", isGrounded);
    a->setBool("IsCrouching", isCrouching);
    // The fight's parameters, for a controller that has them.
    const double now = engine().time().time;
    if (a->hasParameter("IsDead")) a->setBool("IsDead", isDead);
    if (a->hasParameter("IsHit")) a->setBool("IsHit", !isDead && now - hitAt_ < hitPoseTime);
    const WeaponPose& gun = weaponPose;
    if (a->hasParameter("IsFiring"))
        a->setBool("IsFiring", !isDead && gun.fired && now - gun.lastShotTime < firePoseTime);
    if (a->hasParameter("IsReloading")) a->setBool("IsReloading", !isDead && gun.reloading);
}
