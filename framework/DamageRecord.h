#pragma once
// What a hit hands to a character: how much health it takes and whether the
// character reacts to it (a flinch). Zone damage suppresses the reaction.
#include "engine/core/Handle.h"

#include <string>

namespace engine {
class SceneObject;
}

struct DamageRecord {
    float damageValue = 0;
    bool hitReaction = true;
    std::string damageType;
    engine::Handle<engine::SceneObject> sender;
};
