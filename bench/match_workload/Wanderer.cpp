/*
 * Walks a body along a stream of random points. setUp() copies the stream and draws the first
 * waypoint, then each physics step steers at the current one and hands the displacement to the
 * physics world. hurt() only reports that health has run out; removing the object is up to the
 * caller.
 */
#include "bench/match_workload/Wanderer.h"

#include "engine/core/Check.h"
#include "engine/core/ClassRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace workload {

void Wanderer::Describe(engine::ClassBuilder<Wanderer>& c) { c.field("health", &Wanderer::health_); }

void Wanderer::setUp(int index, const PointStream& stream, engine::PhysicsWorld& world) {
    index_ = index;
    stream_ = stream;
    world_ = &world;
    takeWaypoint();
}

void Wanderer::onCreate() { body_ = object().get<engine::Rigidbody>(); }

bool Wanderer::hurt(float amount) {
    health_ -= amount;
    return health_ <= 0;
}

void Wanderer::takeWaypoint() { waypoint_ = stream_.point(); }

void Wanderer::onPhysicsStep() {
    CHECK_OR_RETURN(body_ && world_, "has no body or world to move with; set up before the first step");
    const engine::Vec3 at = object().position();
    float dx = static_cast<float>(waypoint_.x) - at.x;
    float dz = static_cast<float>(waypoint_.z) - at.z;
    float d = std::sqrt(dx * dx + dz * dz);
    if (d < kArrived) {
        takeWaypoint();
        dx = static_cast<float>(waypoint_.x) - at.x;
        dz = static_cast<float>(waypoint_.z) - at.z;
        d = std::sqrt(dx * dx + dz * dz);
    }
    const auto dt = static_cast<float>(engine().time().fixedDeltaTime);
    // Added even while standing, so each move presses down a little and can find the floor again.
    fallSpeed_ += kGravity * dt;
    // With the waypoint 3 m off in X and 4 m in Z, d is 5 and level 0.7, giving 2.1 and 2.8 m/s,
    // together 3.5. A distance of 0 gives no level speed instead of a division by zero.
    const float level = d > 0 ? kSpeed / d : 0;
    const engine::Vec3 velocity(dx * level, -fallSpeed_, dz * level);
    const engine::CharacterMoveResult moved = world_->moveCharacter(*body_, velocity * dt, move_);
    // Standing on a floor ends the fall.
    if (moved.grounded) fallSpeed_ = 0;
}

}  // namespace workload
