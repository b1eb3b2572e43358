#pragma once
// The motor of an AI character (objects tagged "AI"): the character motor driven by
// the AI controller's input and moveDirection, updated by itself once per physics
// step. Its zone check runs at most once a second: an enemy outside the zone loses
// poisonCircleDamage x damageScaledMultiplier per second, not per step.
//
// The zone is read from the scene object named "CircleManager", looked up when the
// AI starts (unless circleMgr is already set); without one the AI takes no zone
// damage and says so once in the log.
#include "framework/CharacterMotor.h"

class ZoneSource;

class AIMotor : public CharacterMotor {
public:
    static constexpr float circleDamageCheckInterval = 1;  // seconds of game time
    float nextCircleDamageCheckTime = 0;                    // game seconds

    static void Describe(engine::ClassBuilder<AIMotor>& c);

    void CircleDamageTrigger() override;
    // The zone the motor reads, or nullptr.
    ZoneSource* zone() { return circleMgr ? Zone() : nullptr; }

protected:
    void onCreate() override;
    void onPhysicsStep() override;
};
