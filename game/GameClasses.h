/*
 * Gathers the registration functions of the separate modules behind one function, so that the
 * start-up code needs one include and one call. GameRunner::setUp calls it before the first scene
 * loads, because scene files refer to these classes.
 */
#pragma once
// Registers every component class of the game's subsystems with an engine, and the
// engine modules' classes that scene files name.
#include "app/AppClasses.h"
#include "bike/BikeClasses.h"
#include "engine/animation/Animators.h"
#include "engine/audio/Audio.h"
#include "engine/model/Models.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics/Physics.h"
#include "framework/FrameworkClasses.h"
#include "match/MatchClasses.h"
#include "moto/MotoClasses.h"
#include "platform/PlatformClasses.h"
#include "sandbox/SandboxClasses.h"
#include "weapons/WeaponClasses.h"

// Inline, so that several source files can include this header without defining the function
// twice.
inline void RegisterGameClasses(engine::ClassRegistry& classes) {
    engine::RegisterPhysics2dClasses(classes);
    engine::RegisterAnimationClasses(classes);
    engine::RegisterModelClasses(classes);
    engine::RegisterAudioClasses(classes);
    RegisterAppClasses(classes);
    RegisterPlatformClasses(classes);
    RegisterWeaponClasses(classes);
    RegisterSandboxClasses(classes);
    RegisterFrameworkClasses(classes);
    RegisterMatchClasses(classes);
    moto::RegisterMotoClasses(classes);
    RegisterBikeClasses(classes);
    engine::RegisterPhysicsClasses(classes);
}
