/*
 * Lets an AI character run the shared motor by itself: every physics step calls UpdateMotor, which
 * in turn reaches the zone check overridden here. Creation runs the base setup first, then finds
 * the zone holder unless one is already set.
 */
#include "framework/AIMotor.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

void AIMotor::Describe(engine::ClassBuilder<AIMotor>& c) {
    c.field("maxHealth", &AIMotor::maxHealth)
        .field("walkSpeed", &AIMotor::walkSpeed)
        .field("runSpeed", &AIMotor::runSpeed)
        .field("freeSpeedRotation", &AIMotor::freeSpeedRotation)
        .field("slopeLimit", &AIMotor::slopeLimit)
        .field("stepHeight", &AIMotor::stepHeight)
        .field("poisonCircleDamage", &AIMotor::poisonCircleDamage)
        .field("damageScaledMultiplier", &AIMotor::damageScaledMultiplier)
        .field("circleMgr", &AIMotor::circleMgr);
}

void AIMotor::onCreate() {
    CharacterMotor::onCreate();
    if (circleMgr) return;
    if (engine::SceneObject* o = engine().findAny("CircleManager"); o && o->name() == "CircleManager")
        circleMgr = o->handle();
    else
        reportError("no scene object named CircleManager; this AI takes no zone damage");
}

void AIMotor::onPhysicsStep() { UpdateMotor(static_cast<float>(engine().time().fixedDeltaTime)); }

void AIMotor::CircleDamageTrigger() {
    const float now = static_cast<float>(engine().time().time);
    if (now < nextCircleDamageCheckTime) return;
    // Counted from this check, not from when it was due, so late checks are not made up: one at
    // 10.02 makes the next due at 11.02.
    nextCircleDamageCheckTime = now + circleDamageCheckInterval;
    if (circleMgr) ApplyZoneDamage();
}
