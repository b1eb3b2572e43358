#include "framework/CharacterMotor.h"
#include "engine/core/ClassRegistry.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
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
        .field("groundLayers", &CharacterMotor::groundLayers)
        .field("poisonCircleDamage", &CharacterMotor::poisonCircleDamage)
        .field("damageScaledMultiplier", &CharacterMotor::damageScaledMultiplier)
        .field("circleMgr", &CharacterMotor::circleMgr)
        .method("Jump", &CharacterMotor::Jump)
        .method("EnableRagdoll", &CharacterMotor::EnableRagdoll);
}

void CharacterMotor::onCreate() {
    currentHealth = maxHealth;
    groundDistance = groundCheckDistance;  // unknown until the first check
}

void CharacterMotor::UpdateMotor(float dt) {
    if (!isDead) {
        if (useGroundCheck) CheckGround();
        ControlLocomotion(dt);
        ControlRotation(dt);
    }
    UpdateAnimatorParameters();
    CircleDamageTrigger();
    onMotorUpdated.Fire();
}

// ---- Zone damage ----

void CharacterMotor::CircleDamageTrigger() { ApplyZoneDamage(); }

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
        if (!zoneMissingReported_)
            reportErrorf(".circleMgr {}; no zone damage", circleMgr ? "'" + circleMgr->path() + "' carries no safe zone" : "is not set");
        zoneMissingReported_ = true;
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
    onReceiveDamage.Fire();
    if (currentHealth <= 0) Die();
}

void CharacterMotor::Die() {
    currentHealth = 0;
    isDead = true;
    input = engine::Vec2(0);
    moveDirection = engine::Vec3(0);
    EnableRagdoll();
    onDead.Fire();
}

void CharacterMotor::Crouch(bool on) { isCrouching = on && !isDead; }

// ---- On the rigid body ----

engine::Rigidbody* CharacterMotor::body() const { return object().get<engine::Rigidbody>(); }
engine::CapsuleCollider* CharacterMotor::capsule() const { return object().get<engine::CapsuleCollider>(); }

void CharacterMotor::onEnabled() {
    if (engine::Rigidbody* b = body(); b && !ragdolled) b->setConstraints(engine::FreezeRotation);
    if (useGroundCheck) CheckGround();
}

float CharacterMotor::CapsuleRadius() const {
    engine::CapsuleCollider* c = capsule();
    return c ? c->radius() : 0.3f;
}

std::optional<engine::RaycastHit> CharacterMotor::CastDown(engine::Vec3 from, float radius, float distance) const {
    engine::QueryFilter filter;
    filter.layerMask = groundLayers;
    filter.skip = body();
    engine::PhysicsWorld& world = engine().service<engine::Physics>().worldOf(object());
    if (radius > 0) return world.sphereCast(from, radius, engine::Vec3(0, -1, 0), distance, filter);
    return world.raycast(from, engine::Vec3(0, -1, 0), distance, filter);
}

void CharacterMotor::CheckGround() {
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
    if (!b || b->isKinematic()) return;
    engine::Vec3 v = b->velocity();
    verticalVelocity = v.y;
    float y = object().position().y;
    heightReached = isGrounded ? y : std::max(heightReached, y);
    if (!lockMoveSpeed) moveSpeed = TargetSpeed();
    if (lockMovement || !isGrounded) return;
    engine::Vec3 dir(moveDirection.x, 0, moveDirection.z);
    float length = glm::length(dir);
    if (length > 1) dir /= length;
    b->setVelocity(engine::Vec3(dir.x * moveSpeed, v.y, dir.z * moveSpeed));
    if (length > 0.01f) StepUp(dir / std::max(length, 1e-6f), dt);
}

void CharacterMotor::StepUp(engine::Vec3 dir, float dt) {
    // Ground ahead that is higher than the feet but no higher than stepHeight is
    // climbed at once; anything higher is a wall the capsule stops at.
    float r = CapsuleRadius();
    engine::Vec3 feet = object().position();
    engine::Vec3 ahead = feet + dir * (r + moveSpeed * dt + 0.05f) + engine::Vec3(0, stepHeight + 0.05f, 0);
    auto hit = CastDown(ahead, 0, stepHeight + 0.05f);
    if (!hit || hit->normal.y < std::cos(glm::radians(slopeLimit))) return;
    float rise = hit->point.y - feet.y;
    if (rise > 0.02f && rise <= stepHeight) object().setPosition(feet + engine::Vec3(0, rise + 0.01f, 0));
}

void CharacterMotor::ControlRotation(float dt) {
    if (lockRotation || ragdolled) return;
    engine::Vec3 dir(moveDirection.x, 0, moveDirection.z);
    if (glm::length(dir) < 0.1f) return;
    float target = glm::degrees(std::atan2(dir.x, dir.z));
    float current = object().euler().y;
    float diff = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
    float stepDeg = freeSpeedRotation * dt;
    float turn = std::clamp(diff, -stepDeg, stepDeg);
    object().setEuler(engine::Vec3(0, current + turn, 0));
}

void CharacterMotor::Jump() {
    engine::Rigidbody* b = body();
    if (!b || b->isKinematic() || isDead || !isGrounded || lockMovement || customAction || isCrouching) return;
    engine::Vec3 v = b->velocity();
    float g = -engine().service<engine::Physics>().worldOf(object()).gravity().y;
    b->setVelocity(engine::Vec3(v.x, std::sqrt(2 * std::max(g, 0.0f) * jumpHeight), v.z));
    isGrounded = false;
}

void CharacterMotor::EnableRagdoll() {
    ragdolled = true;
    if (engine::Rigidbody* b = body()) {
        b->setConstraints(0);
        if (!b->isKinematic()) b->addTorque(object().right() * 40.0f, engine::ForceMode::Impulse);
    }
}

engine::Animator* CharacterMotor::animator() const { return object().get<engine::Animator>(); }

void CharacterMotor::UpdateAnimatorParameters() {
    engine::Animator* a = animator();
    if (!a || !useAnimations) return;
    float dt = static_cast<float>(engine().time().fixedDeltaTime);
    a->setFloat("InputMagnitude", isDead ? 0.0f : std::min(1.0f, glm::length(input)), 0.1f, dt);
    a->setBool("IsGrounded", isGrounded);
    a->setBool("IsCrouching", isCrouching);
}
