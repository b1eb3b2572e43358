/*
 * Measures vehicles as boxes along the world axes with a speed along the road, and keeps the
 * result for one physics step. The first call of states after step_ has moved on rebuilds the
 * list; later calls in that step return the kept one, so cars driven one after another decide from
 * the same positions. The bike is added last, which player relies on. References and pointers into
 * the list hold only until the next rebuild.
 */
#include "moto/Traffic.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "moto/Motorbike.h"
#include "moto/TrafficCar.h"
#include "moto/VehicleBody.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace moto {

namespace {
constexpr float kKmhPerMs = 3.6f;
}

namespace {

engine::BoxCollider* BoxOf(const engine::SceneObject& vehicle) {
    engine::BoxCollider* box = vehicle.get<engine::BoxCollider>();
    return box ? box : vehicle.getInChildren<engine::BoxCollider>();
}

Footprint FootprintOf(const engine::SceneObject& vehicle, const engine::BoxCollider* box) {
    if (!box) return {vehicle.position(), engine::Vec3(0)};
    const engine::SceneObject& holder = box->object();
    const engine::Vec3 scale = glm::abs(holder.lossyScale());
    const glm::mat3 turn = glm::mat3_cast(holder.rotation());
    glm::mat3 spread;
    // Absolute columns make the half sizes add up to the world extents of the turned box. A box
    // with half sizes 1 in X and 2 in Z, turned 90 degrees about Y, gets 2 in X and 1 in Z; at 45
    // degrees both are about 2.12.
    for (int c = 0; c < 3; ++c) spread[c] = glm::abs(turn[c]);
    return {holder.position() + turn * (box->center() * scale), spread * (box->size() * scale * 0.5f)};
}

}  // namespace

Footprint VehicleFootprint(const engine::SceneObject& vehicle) { return FootprintOf(vehicle, BoxOf(vehicle)); }

float SideGap(const Footprint& a, const Footprint& b) {
    return std::fabs(a.center.x - b.center.x) - a.half.x - b.half.x;
}

void MoveApart(engine::SceneObject& mover, const engine::SceneObject& other, float clearance) {
    // Measured afresh and not taken from the snapshot, which may date from before a move in this
    // step.
    const Footprint a = VehicleFootprint(mover), b = VehicleFootprint(other);
    const engine::Vec3 d = a.center - b.center;
    const float overlapX = a.half.x + b.half.x - std::fabs(d.x);
    const float overlapZ = a.half.z + b.half.z - std::fabs(d.z);
    // A negative overlap is a gap. With a clearance of 0.2, vehicles 0.5 apart on either axis stay
    // put, while a gap of 0.1 on both still leads to a move.
    if (overlapX <= -clearance || overlapZ <= -clearance) return;
    engine::Vec3 shift(0);
    // With overlaps of 0.3 in X and 2 in Z and a clearance of 0.2, the mover goes 0.5 sideways, to
    // the side it is already on. Equal overlaps are resolved along the road.
    if (overlapX < overlapZ)
        shift.x = std::copysign(overlapX + clearance, d.x);
    else
        shift.z = std::copysign(overlapZ + clearance, d.z);
    mover.setPosition(mover.position() + shift);
}

Traffic& Traffic::Of(engine::Engine& engine) { return engine.service<Traffic>(); }

void Traffic::add(engine::SceneObject& car) { cars_.push_back({car.handle(), {}, false}); }

void Traffic::sceneUnloaded(engine::Scene&) {
    std::erase_if(cars_, [](const Car& c) { return !c.object.get(); });
    // Forces a rebuild even within the same step, since states_ holds plain pointers to objects
    // that may now be gone.
    built_ = UINT64_MAX;
}

// m/s along the road: the body's, else what the vehicle's own driving says; 0 while
// it is frozen or switched off.
float SpeedAlongRoad(const engine::SceneObject& vehicle) {
    if (IsFrozen(vehicle)) return 0;
    if (auto v = BodyVelocity(vehicle)) return v->z;
    if (const auto* driver = vehicle.get<TrafficCar>())
        return driver->enabled() ? driver->currentSpeed() * driver->direction : 0;
    if (const auto* bike = vehicle.get<Motorbike>()) return bike->currentSpeed / kKmhPerMs;
    return 0;
}

const std::vector<VehicleState>& Traffic::states() {
    if (built_ == step_) return states_;
    built_ = step_;
    states_.clear();
    // An object about to be destroyed can still be reached through its handle, so it is tested for
    // separately.
    std::erase_if(cars_, [](const Car& c) { return !c.object.get() || c.object->destroyPending(); });
    for (Car& c : cars_) {
        engine::SceneObject* car = c.object.get();
        if (!car->activeInTree()) continue;
        // Its box is looked up once, when the car has all its components.
        if (!c.boxSought) {
            // Set even if no box is found, so a car without one is not searched again each step.
            c.boxSought = true;
            if (engine::BoxCollider* box = BoxOf(*car)) c.box = box->handle<engine::BoxCollider>();
        }
        states_.push_back({car, FootprintOf(*car, c.box.get()), SpeedAlongRoad(*car), false});
    }
    engine::SceneObject* bike = player_.get();
    // The bike is kept between steps and searched for by tag only when it is gone, inactive or
    // about to be destroyed.
    if (!bike || !bike->activeInTree() || bike->destroyPending()) {
        bike = engine_.findWithTag("Player");
        player_ = bike ? bike->handle() : engine::Handle<engine::SceneObject>();
    }
    if (bike) states_.push_back({bike, VehicleFootprint(*bike), SpeedAlongRoad(*bike), true});
    return states_;
}

const VehicleState* Traffic::player() {
    const auto& all = states();
    return !all.empty() && all.back().player ? &all.back() : nullptr;
}

}  // namespace moto
