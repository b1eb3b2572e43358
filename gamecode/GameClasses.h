#pragma once
// Registers every component class of the game's subsystems with an engine, and the
// engine modules' classes that the game's scenes use.
#include "engine/physics2d/Physics2D.h"

namespace engine {
class ClassRegistry;
}

void RegisterAppClasses(engine::ClassRegistry& classes);       // app/AppClasses.cpp
void RegisterPlatformClasses(engine::ClassRegistry& classes);  // platform/PlatformClasses.cpp
void RegisterWeaponClasses(engine::ClassRegistry& classes);    // weapons/WeaponClasses.cpp

inline void RegisterGameClasses(engine::ClassRegistry& classes) {
    engine::RegisterPhysics2dClasses(classes);
    RegisterAppClasses(classes);
    RegisterPlatformClasses(classes);
    RegisterWeaponClasses(classes);
}
