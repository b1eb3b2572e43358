#pragma once
// A component's place in a 2D world: the world, the Box2D body it uses, and the
// object's pose when body and object were last in step (a different pose later
// means code moved the object).
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class World2D;

struct BodyLink2D {
    World2D* world = nullptr;
    b2Body* body = nullptr;
    Vec2 syncedPosition{0};
    float syncedAngle = 0;
};

}  // namespace engine
