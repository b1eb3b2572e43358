#include "moto/VehicleBody.h"

#include "engine/core/SceneObject.h"

namespace moto {

// Until the vehicles carry physics bodies they are moved by their transforms, and a
// frozen vehicle is marked by this component.
namespace {
class FrozenMark : public engine::Component {};
}

std::optional<engine::Vec3> BodyVelocity(const engine::SceneObject&) { return std::nullopt; }

void DriveVehicle(engine::SceneObject& vehicle, engine::Vec3 velocity, double dt) {
    if (IsFrozen(vehicle)) return;
    vehicle.setPosition(vehicle.position() + velocity * static_cast<float>(dt));
}

void FreezeVehicle(engine::SceneObject& vehicle) {
    if (!IsFrozen(vehicle)) vehicle.add<FrozenMark>();
}

bool IsFrozen(const engine::SceneObject& vehicle) { return vehicle.get<FrozenMark>() != nullptr; }

}  // namespace moto
