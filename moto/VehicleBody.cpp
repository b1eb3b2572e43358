#include "moto/VehicleBody.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace moto {

// A vehicle without a body (a test's, a scene's without physics) is moved by its
// transform; a frozen one is marked by this component.
namespace {
class FrozenMark : public engine::Component {};
}

std::optional<engine::Vec3> BodyVelocity(const engine::SceneObject& vehicle) {
    if (const auto* body = vehicle.get<engine::Rigidbody>()) return body->velocity();
    return std::nullopt;
}

void DriveVehicle(engine::SceneObject& vehicle, engine::Vec3 velocity, double dt) {
    if (IsFrozen(vehicle)) return;
    if (auto* body = vehicle.get<engine::Rigidbody>()) {
        body->setVelocity(engine::Vec3(velocity.x, body->velocity().y, velocity.z));
        return;
    }
    vehicle.setPosition(vehicle.position() + velocity * static_cast<float>(dt));
}

void FreezeVehicle(engine::SceneObject& vehicle) {
    if (auto* body = vehicle.get<engine::Rigidbody>())
        body->setKinematic(true);
    else if (!IsFrozen(vehicle))
        vehicle.add<FrozenMark>();
}

bool IsFrozen(const engine::SceneObject& vehicle) {
    if (const auto* body = vehicle.get<engine::Rigidbody>()) return body->isKinematic();
    return vehicle.get<FrozenMark>() != nullptr;
}

}  // namespace moto
