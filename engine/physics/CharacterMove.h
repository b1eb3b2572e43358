#pragma once
// Moving a character through the physics world: the body's own convex shape (a
// capsule, usually) is swept along the wished motion and slides along what it meets,
// as a character controller moves. Nothing is pushed; the character simply stops at
// (a small gap before) each surface and goes on along it.
//
// The body is a kinematic Rigidbody whose only solid collider is convex (capsule,
// sphere or box) on its own object. The move sets the object's position and the
// body's pose at once, so queries and other moves in the same step see the body
// where it now is; the rotation is left as it is.
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Collider;

// How a move behaves. The defaults suit a person-sized capsule.
struct CharacterMove {
    // A surface whose normal is at most this many degrees from up is floor: the
    // character stands on it. Steeper surfaces are walls: the slide along them stays
    // level, so a character cannot climb them (nor the top of another character).
    float slopeLimit = 45;
    // Surfaces met after the first that may still redirect the move; after that the
    // character stops where it is.
    int maxSlides = 4;
    // The gap kept between the shape and a surface it stops at, metres. Starting each
    // move just off the surfaces keeps the sweeps from starting in contact.
    float skin = 0.002f;
    // Layers the character may collide with, further limited by the world's layer
    // pairs for the body's layer.
    uint32_t layerMask = 0xFFFFFFFFu;
    // Metres beyond the move's own reach within which the world is looked up, so that
    // further small moves of the same body right after it (a step up, a look for the
    // ground below) look up nothing again.
    float reach = 0;
};

struct CharacterMoveResult {
    Vec3 position{0};   // the object's position after the move
    Vec3 moved{0};      // the displacement made
    bool grounded = false;  // touched a floor during this move
    Vec3 groundNormal{0, 1, 0};  // of the last floor touched
    int hits = 0;                // surfaces the sweeps stopped at
    Collider* lastHit = nullptr;  // the collider of the last of them
};

}  // namespace engine
