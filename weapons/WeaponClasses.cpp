#include "gamecode/GameClasses.h"

#include "engine/ClassRegistry.h"

void RegisterWeaponClasses(engine::ClassRegistry&) {}
