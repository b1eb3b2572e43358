#include "gamecode/GameClasses.h"

#include "engine/ClassRegistry.h"

void RegisterAppClasses(engine::ClassRegistry&) {}
