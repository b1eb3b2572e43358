#pragma once
// A pivot the character hangs from while it falls (freefall, parachute): a body
// that rests kinematic under the character with its own colliders off, and falls
// with them on once released, so that it meets the ground and walls.
namespace engine {
class Rigidbody;
}

// Releases (free) or rests (not free) the pivot body: dynamic or kinematic, and the
// colliders on the pivot's own object on or off.
void SetPivotFree(engine::Rigidbody& pivot, bool free);
