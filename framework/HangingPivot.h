#pragma once
// A pivot the character hangs from while it falls (freefall, parachute): a body
// that rests kinematic under the character with its own colliders off, and falls
// with them on once released, so that it meets the ground and walls.
//
// The pivot and the character lie on layers of their own (the pivots on layer 2,
// which the ground check does not see; the character on another), and the two
// layers never collide: the pivot's shapes sit at the character's feet.
namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

// Releases (free) or rests (not free) the pivot body: dynamic or kinematic, and the
// colliders on the pivot's own object on or off. A pivot that shares a layer with
// the character is reported in the log and still switched.
void SetPivotFree(engine::Rigidbody& pivot, engine::SceneObject& character, bool free);
