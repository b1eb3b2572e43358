#pragma once
// A character of the workload: walks at a fixed speed from random waypoint to random
// waypoint, moved through the physics world every fixed step (gravity, the ground,
// the other characters), and loses health while the shrinking zone leaves it outside.
#include "bench/match_workload/PointStream.h"

#include "engine/core/Component.h"
#include "engine/physics/CharacterMove.h"

namespace engine {
class PhysicsWorld;
class Rigidbody;
}  // namespace engine

namespace workload {

class Wanderer : public engine::Component {
public:
    static constexpr float kSpeed = 3.5f;         // m/s, level
    static constexpr float kGravity = 9.8f;       // m/s²
    static constexpr float kArrived = 0.5f;       // m: closer than this, the next waypoint
    static constexpr float kStartHealth = 100;

    // `stream` gives the spawn point first (already taken by whoever placed the
    // object), then the waypoints.
    void setUp(int index, const PointStream& stream, engine::PhysicsWorld& world);
    int index() const { return index_; }
    float health() const { return health_; }
    // Takes `amount` of health; true when none is left.
    bool hurt(float amount);

    static void Describe(engine::ClassBuilder<Wanderer>& c);

protected:
    void onCreate() override;
    void onPhysicsStep() override;

private:
    void takeWaypoint();

    int index_ = 0;
    PointStream stream_{0, 0};
    Point2 waypoint_;
    float health_ = kStartHealth;
    float fallSpeed_ = 0;  // m/s, positive down
    engine::PhysicsWorld* world_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    engine::CharacterMove move_;
};

}  // namespace workload
