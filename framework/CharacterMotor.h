#pragma once
// The character's motor: moves a character on its rigid body with a capsule
// collider, once per physics step, driven by the player input controller (or by an
// AI). It walks, runs, sprints, crouches and jumps, climbs steps up to stepHeight,
// refuses slopes steeper than slopeLimit, keeps health and dies: a dead character is
// let fall over (its body turns dynamic and its rotation is freed, standing in for a
// ragdoll) and stays so; one whose animator plays a death (its controller has IsDead)
// only drops to the ground, upright, and the clip shows the fall.
//
// A living character's body is kinematic, moved by the motor through the physics
// world's character move (a swept capsule that slides along what it meets), with the
// motor's own gravity: characters cost the physics step nothing but their bounds.
// A dynamic body the motor finds (a character dropped at the end of a descent, or
// made so in a scene file) is turned kinematic at its next update, keeping its
// velocity. A body that is kinematic when the motor first sees it, one made
// kinematic by anyone else since (Rigidbody::kinematicCalls tells), and the body of
// a character that falls freely or hangs under a parachute is held by something else
// (the plane, a pivot): the motor leaves it where it is and only measures the
// ground below.
//
// Walking into a dynamic prop pushes it; a character is stopped by other characters
// and by walls, and is not pushed by bodies that run into it.
//
// The character's origin is at its feet; the capsule stands on it. groundDistance
// is the height of the feet above the ground below, and exactly 0 while the
// character stands on walkable ground.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/DamageRecord.h"
#include "framework/Hooks.h"

#include <optional>
#include <string>

namespace engine {
class Rigidbody;
class CapsuleCollider;
class Collider;
class Animator;
struct RaycastHit;
}  // namespace engine

class ZoneSource;

class CharacterMotor : public engine::Component {
public:
    // ---- Settings ----
    float maxHealth = 100;
    float walkSpeed = 2;     // metres per second
    float runSpeed = 4;
    float sprintSpeed = 6;
    float crouchSpeed = 1.5f;
    float jumpHeight = 1.2f;  // metres
    float freeSpeedRotation = 540;  // free-movement turn rate, degrees per second
    float slopeLimit = 45;    // degrees: steeper ground is not walkable
    float stepHeight = 0.35f;  // metres
    float groundMinDistance = 0.05f;  // metres: closer than this counts as standing
    float groundCheckDistance = 1000;  // metres: how far down the ground is looked for
    // Layers the ground check and steps see; layer 2 (the pivots the character
    // hangs from) is left out.
    int groundLayers = ~(1 << 2);
    bool useGroundCheck = true;
    // The motor sets the animator's parameters every update: InputMagnitude,
    // IsGrounded and IsCrouching, and those of the fight that the controller
    // declares: IsDead; IsHit for hitPoseTime after a hit the character reacts to;
    // IsFiring for firePoseTime after a shot of the object's weapon, IsReloading
    // while its reload runs (weaponPose).
    bool useAnimations = true;
    // What the weapon on the object shows, as its Shooter tells it when it fires,
    // reloads and goes: whether it has fired, the game time of its last shot, and
    // whether a reload runs.
    struct WeaponPose {
        bool fired = false;
        double lastShotTime = 0;
        bool reloading = false;
    };
    WeaponPose weaponPose;
    float hitPoseTime = 0.15f;   // seconds
    float firePoseTime = 0.25f;  // seconds
    // Zone damage outside the safe circle: damage per hit and its factor.
    float poisonCircleDamage = 0.5f;
    float damageScaledMultiplier = 1;
    // The object carrying the safe zone (a component that is a ZoneSource).
    engine::Handle<engine::SceneObject> circleMgr;
    // An object with a ParticleEmitter that throws landingDustCount particles where
    // the character comes down on the ground after falling landingDustHeight metres
    // or more (a parachute's landing, a drop off a roof); none: no dust.
    engine::Handle<engine::SceneObject> landingDust;
    float landingDustHeight = 1.5f;
    int landingDustCount = 24;

    // ---- State ----
    float currentHealth = 100;
    bool isDead = false;
    bool isGrounded = false;
    bool ragdolled = false;
    bool isRolling = false;
    bool customAction = false;
    bool isCrouching = false;
    bool isSprinting = false;
    bool lockMovement = false;
    bool lockRotation = false;
    bool lockMoveSpeed = false;
    float moveSpeed = 0;       // metres per second now (kept while lockMoveSpeed)
    float groundDistance = 0;  // metres
    float groundAngle = 0;     // degrees between the ground below and level
    float verticalVelocity = 0;
    float heightReached = 0;   // highest height of this time in the air
    // This game's additions: the character is falling freely / under a parachute.
    bool isFreefall = false;
    bool isParachute = false;
    // The last damage taken (who sent it, how much), for what reacts to a hit.
    DamageRecord lastDamage;

    // The stick: x to the right, y forward, each in [-1, 1]; and the direction in
    // the world it moves to (from the camera), set by the input controller.
    engine::Vec2 input{0};
    engine::Vec3 moveDirection{0};

    Hooks onDead;
    Hooks onReceiveDamage;  // after the health is taken; lastDamage is the record
    // Called at the end of every motor update, after the zone-damage check.
    Hooks onMotorUpdated;

    static void Describe(engine::ClassBuilder<CharacterMotor>& c);

    // One physics step of `dt` seconds: ground check, movement, rotation.
    void UpdateMotor(float dt);
    // Takes health; a record that reaches a dead character does nothing.
    void TakeDamage(const DamageRecord& damage);
    void Jump();
    void Crouch(bool on);
    // The dead character's fall (the ragdoll's stand-in); also usable alive.
    void EnableRagdoll();
    // The zone check of one motor update (the last step before onMotorUpdated): a
    // character standing outside the zone once the match has started takes
    // poisonCircleDamage x damageScaledMultiplier, without a hit reaction. A motor
    // that checks less often overrides it and calls ApplyZoneDamage when due.
    virtual void CircleDamageTrigger();

    engine::Rigidbody* body() const;
    engine::CapsuleCollider* capsule() const;
    engine::Animator* animator() const;
    // Marks the character as in the air (or not) without a ground check.
    void SetGrounded(bool grounded) { isGrounded = grounded; }
    // Whether the motor moves the body itself now (see the top of this file).
    bool MovesBody() const;
    // Pushing dynamic props: the speed change given to a prop the character walks
    // into, as a share of the character's speed.
    float pushStrength = 0.5f;

protected:
    void onCreate() override;
    void onEnabled() override;
    // The zone check itself: nothing before the match or inside the zone
    // (the height does not count; exactly on the edge is inside), otherwise one
    // damage record through TakeDamage. Without a usable circleMgr it reports once
    // and does nothing.
    void ApplyZoneDamage();
    // The zone circleMgr carries, or nullptr.
    ZoneSource* Zone();

private:
    void CheckGround();
    // The landing's dust, when the fall was high enough (see landingDust).
    void ThrowLandingDust();
    void ControlLocomotion(float dt);
    void ControlRotation(float dt);
    // Takes over a dynamic body (kinematic from now on, keeping its velocity).
    void TakeBody(engine::Rigidbody& b);
    // One move of the kinematic body: `walk` level metres, then the vertical speed's
    // share, with the ground kept under a character that walks down a slope or a step.
    void Move(engine::Rigidbody& b, engine::Vec3 walk, float dt);
    // From where a move against a wall began: the same walk lifted by stepHeight and
    // put down again; true (and the character moved) when that gets further on
    // walkable ground.
    bool StepUp(engine::Rigidbody& b, engine::Vec3 start, engine::Vec3 walk, float reached);
    void Push(engine::Collider* hit, engine::Vec3 walk, float dt);
    float CapsuleRadius() const;
    std::optional<engine::RaycastHit> CastDown(engine::Vec3 from, float radius, float distance) const;
    void UpdateAnimatorParameters();
    void Die();
    // The body handed to the solver, falling from where it is with the speed it had;
    // with fallOver its rotation is freed and it is tipped over.
    void LetGo(bool fallOver);
    float TargetSpeed() const;

    // The body, capsule and animator, found again only when the object's components
    // change in number or one of them goes: a look-up casts through every component,
    // and the motor asks several times a step.
    struct Parts {
        engine::Handle<engine::Rigidbody> body;
        engine::Handle<engine::CapsuleCollider> capsule;
        engine::Handle<engine::Animator> animator;
        size_t components = static_cast<size_t>(-1);
        bool hadBody = false, hadCapsule = false, hadAnimator = false;
    };
    const Parts& parts() const;
    mutable Parts parts_;
    // The motor made the body kinematic and moves it (see MovesBody).
    bool ownsBody_ = false;
    unsigned ownedAt_ = 0;  // the body's kinematicCalls() when the motor took it
    engine::Vec3 velocity_{0};  // level speed of the moved body, metres per second
    // The last move ended on walkable ground (its normal), so no ground cast is needed.
    bool moveGrounded_ = false;
    engine::Vec3 moveGroundNormal_{0, 1, 0};
    double hitAt_ = -1e9;  // game time of the last hit with a reaction
    engine::Handle<engine::Component> zoneComponent_;
    ZoneSource* zone_ = nullptr;
};
