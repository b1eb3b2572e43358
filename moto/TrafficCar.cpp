/*
 * Gives the car its velocity anew at each physics step through DriveVehicle, which leaves a frozen
 * car still and a body's vertical speed alone.
 */
#include "moto/TrafficCar.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "moto/VehicleBody.h"

namespace moto {

void TrafficCar::Describe(engine::ClassBuilder<TrafficCar>& c) {
    c.field("speed", &TrafficCar::speed).field("direction", &TrafficCar::direction);
}

void TrafficCar::onPhysicsStep() {
    DriveVehicle(object(), engine::Vec3(0, 0, speed * direction), engine().time().fixedDeltaTime);
}

}  // namespace moto
