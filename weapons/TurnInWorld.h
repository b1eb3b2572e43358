#pragma once
// Turns a scene object about a world axis through its own position (its position
// stays), as both model viewers of the weapon repository do.
#include "engine/core/SceneObject.h"

inline void TurnInWorld(engine::SceneObject& o, engine::Vec3 axis, float degrees) {
    o.setRotation(glm::angleAxis(glm::radians(degrees), axis) * o.rotation());
}
