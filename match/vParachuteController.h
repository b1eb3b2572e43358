#pragma once
// The parachute: opens on the open input (or the match state's checkCanParachute),
// flies, and closes when the character touches walkable ground or is ragdolled.
// While flying the character hangs from the tilt object under the parachute pivot,
// a falling physics body: the pivot yaws with the stick, the tilt object pitches and
// rolls with it, an upward force brakes the fall and the pivot's horizontal speed
// eases towards a target set by the forward stick.
#include "engine/core/ClassRegistry.h"
#include "engine/ui/Event.h"
#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "framework/InputBinding.h"

#include <string>

namespace engine {
class Rigidbody;
class SceneObject;
struct Contact;
}  // namespace engine
class PlayerInput;
class CharacterMotor;

class vParachuteController : public engine::Component, public engine::ContactListener {
public:
    bool canMove = false;
    bool inForwardCollidion = false;
    bool usingParachute = false;
    float currentDrag = 0;
    engine::Handle<engine::Rigidbody> parachutePivot;
    engine::Handle<engine::SceneObject> parachuteTilt;
    InputBinding openCloseParachute{"Space", "A", "A"};
    float minHeightToOpenParachute = 2;
    float minTimeToReOpen = 0.5f;
    float dragPitchBack = 9;
    float dragPitchForward = 5;
    float acceleration = 2;
    float speedPitchBack = 20;
    float speedPitchForward = 10;
    float rollSpeed = 2;
    float rollAngle = 35;
    float pitchSpeed = 1;
    engine::Vec2 pitchAngle{-20, 60};
    float rotationYSpeed = 60;
    std::string cameraState = "Parachute";
    engine::Handle<engine::SceneObject> cameraTarget;
    bool autoAlignCamera = true;
    float autoAlignSpeed = 0.1f;
    std::string parachuteStateName = "Parachute";
    std::string anim_OpenParachute = "OpenParachute";
    std::string anim_ExitParachute = "ExitParachute";
    engine::Event<> onCanUseParachuteEnable, onCanUseParachuteDisable, onStartOpen, onOpen, onClose;
    engine::Quat forwardBackTiltRotation{1, 0, 0, 0};
    engine::Quat sidesTiltRotation{1, 0, 0, 0};
    engine::Vec3 startPivotPosition{0};
    engine::Vec3 startPivotEuler{0};
    engine::Vec3 horizontalForce{0};
    float currentHorizontalSpeed = 0;
    float originalFreeSpeedRotation = 0;
    int actionStateToExit = 0;
    float autoAlignWeight = 0;
    double timerToReOpen = 0;
    int _startAnimationHash = 0;

    static void Describe(engine::ClassBuilder<vParachuteController>& c);

    bool canUseParachute() const { return canUseParachute_; }
    // Fires onCanUseParachuteEnable / Disable when the value changes.
    void setCanUseParachute(bool value);
    // Logs its seven checks, then decides on five of them (see the .cpp).
    bool openParachuteConditions() const;
    PlayerInput* tpInput() const { return tpInput_.get(); }

    virtual void OpenParachute();
    virtual void ExitParachute();
    virtual void ExitParachuteImmedite();
    virtual void UpdateParachute();
    virtual void FixedUpdateParachute();
    virtual void CloseParachute();
    // A contact of the character (its start and every step while it lasts). Contacts
    // with the character's own parts (its colliders, pivots and tilt) are not ground
    // and are ignored.
    virtual void CheckCollision(const engine::Contact& contact);

protected:
    void onFirstFrame() override;
    // Contacts of the character's own body, and (through a relay) of the pivot,
    // which carries the character while the parachute flies.
    void onContactBegin(const engine::Contact& c) override;
    void onContactStay(const engine::Contact& c) override;
    void onContactEnd(const engine::Contact& c) override;
    virtual engine::Routine OpenParachuteRoutine();

private:
    engine::Routine SetUp();
    CharacterMotor* motor() const;
    void ResetTilt();
    void ListenToPivot(engine::SceneObject& pivot);
    bool IsOwnContact(const engine::Contact& contact) const;
    void AlignCamera(float dt, float magnitude);

    bool canUseParachute_ = true;
    engine::Handle<PlayerInput> tpInput_;
    engine::Vec3 rememberedVelocity_{0};
};
