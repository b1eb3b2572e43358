#include "gamecode/GameClasses.h"

#include "engine/ClassRegistry.h"

void RegisterPlatformClasses(engine::ClassRegistry&) {}
