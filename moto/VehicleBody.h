#pragma once
// The physics body of a vehicle (the bike, a traffic car), as the template's
// vehicles drive it: they set its velocity every physics step and leave its
// vertical speed to gravity and the road.
#include "engine/core/Math.h"

#include <optional>

namespace engine {
class SceneObject;
}

namespace moto {

// The velocity of the vehicle's body, or nullopt when it has none.
std::optional<engine::Vec3> BodyVelocity(const engine::SceneObject& vehicle);
// Drives the vehicle at `velocity` (m/s) for a step of `dt` seconds: a dynamic body
// takes it as its velocity (its own vertical speed kept); a vehicle without a body
// is moved by velocity × dt. A frozen vehicle does not move.
void DriveVehicle(engine::SceneObject& vehicle, engine::Vec3 velocity, double dt);
// Freezes the vehicle: its body becomes kinematic, no longer moved by physics.
void FreezeVehicle(engine::SceneObject& vehicle);
bool IsFrozen(const engine::SceneObject& vehicle);

}  // namespace moto
