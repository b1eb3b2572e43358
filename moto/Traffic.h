#pragma once
// Where the road's vehicles are, for the traffic cars' driving and for whatever
// watches the traffic (near misses, a bot): one snapshot of every traffic car and the
// player's bike per physics step, made when first asked for in that step.
//
// A vehicle's footprint is the world box of its box collider (on its object or the
// first in its children), as turned by its object; a vehicle without one is a point.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider;
class Engine;
class SceneObject;
}

namespace moto {

struct Footprint {
    engine::Vec3 center{0};
    engine::Vec3 half{0};  // half extents along the world axes
    float minZ() const { return center.z - half.z; }
    float maxZ() const { return center.z + half.z; }
};
Footprint VehicleFootprint(const engine::SceneObject& vehicle);
// The sideways room between two footprints (negative while they overlap in X).
float SideGap(const Footprint& a, const Footprint& b);

// The vehicle's speed along the road (+Z), m/s; 0 while frozen or switched off.
float SpeedAlongRoad(const engine::SceneObject& vehicle);
// Moves `mover` out of `other`'s footprint, along the road or sideways, whichever is
// the shorter way out, to `clearance` metres from it; nothing when they are apart.
void MoveApart(engine::SceneObject& mover, const engine::SceneObject& other, float clearance);

struct VehicleState {
    engine::SceneObject* object = nullptr;
    Footprint box;
    float speedZ = 0;  // m/s along the road (negative towards the start)
    bool player = false;
};

class Traffic : public engine::Service {
public:
    static Traffic& Of(engine::Engine& engine);
    explicit Traffic(engine::Engine& engine) : engine_(engine) {}

    // Traffic cars announce themselves when made; destroyed ones drop out.
    void add(engine::SceneObject& car);
    // This step's snapshot: the live, active traffic cars, then the player's bike
    // (the first object tagged "Player"), when there is one.
    const std::vector<VehicleState>& states();
    // The player's entry of this step's snapshot, or nullptr.
    const VehicleState* player();

    void fixedStep(double) override { ++step_; }
    void sceneUnloaded(engine::Scene&) override;

private:
    engine::Engine& engine_;
    struct Car {
        engine::Handle<engine::SceneObject> object;
        engine::Handle<engine::BoxCollider> box;
        bool boxSought = false;
    };
    std::vector<Car> cars_;
    engine::Handle<engine::SceneObject> player_;
    std::vector<VehicleState> states_;
    uint64_t step_ = 0;
    uint64_t built_ = UINT64_MAX;
};

}  // namespace moto
