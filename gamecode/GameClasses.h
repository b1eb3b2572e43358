#pragma once
// Registers every component class of the game's subsystems with an engine, and the
// runtime's own modules that scene files name.
#include "engine/physics/Physics.h"

namespace engine {
class ClassRegistry;
}

void RegisterAppClasses(engine::ClassRegistry& classes);       // app/AppClasses.cpp
void RegisterPlatformClasses(engine::ClassRegistry& classes);  // platform/PlatformClasses.cpp
void RegisterWeaponClasses(engine::ClassRegistry& classes);    // weapons/WeaponClasses.cpp

inline void RegisterGameClasses(engine::ClassRegistry& classes) {
    RegisterAppClasses(classes);
    RegisterPlatformClasses(classes);
    RegisterWeaponClasses(classes);
    engine::RegisterPhysicsClasses(classes);
}
