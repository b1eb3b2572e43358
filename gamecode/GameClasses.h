#pragma once
// Registers every component class of the game's subsystems with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterAppClasses(engine::ClassRegistry& classes);       // app/AppClasses.cpp
void RegisterPlatformClasses(engine::ClassRegistry& classes);  // platform/PlatformClasses.cpp
void RegisterWeaponClasses(engine::ClassRegistry& classes);    // weapons/WeaponClasses.cpp
void RegisterFrameworkClasses(engine::ClassRegistry& classes); // framework/FrameworkClasses.cpp
void RegisterMatchClasses(engine::ClassRegistry& classes);     // match/MatchClasses.cpp

inline void RegisterGameClasses(engine::ClassRegistry& classes) {
    RegisterAppClasses(classes);
    RegisterPlatformClasses(classes);
    RegisterWeaponClasses(classes);
    RegisterFrameworkClasses(classes);
    RegisterMatchClasses(classes);
}
