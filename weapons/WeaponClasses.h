#pragma once
// Registers every component class of weapons/ with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterWeaponClasses(engine::ClassRegistry& classes);
