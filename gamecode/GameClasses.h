#pragma once
// Registers every component class of the game's subsystems with an engine.
#include "moto/MotoClasses.h"

namespace engine {
class ClassRegistry;
class Engine;
}

void RegisterAppClasses(engine::ClassRegistry& classes);       // app/AppClasses.cpp
void RegisterPlatformClasses(engine::ClassRegistry& classes);  // platform/PlatformClasses.cpp
void RegisterWeaponClasses(engine::ClassRegistry& classes);    // weapons/WeaponClasses.cpp
void RegisterBikeClasses(engine::ClassRegistry& classes);      // bike/BikeClasses.cpp
// Connects the motorbike menu's shops to the coins balance.
void ConnectBikeShops(engine::Engine& engine);                 // bike/BikeClasses.cpp

inline void RegisterGameClasses(engine::ClassRegistry& classes) {
    RegisterAppClasses(classes);
    RegisterPlatformClasses(classes);
    RegisterWeaponClasses(classes);
    moto::RegisterMotoClasses(classes);
    RegisterBikeClasses(classes);
}
