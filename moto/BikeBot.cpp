/*
 * Rides a bike through traffic, one frame per call. drive() settles on a lane, measures the clear
 * road in it with freeAhead(), may swap to a neighbour with more room, and asks aimX() for the X
 * to hold. Steering follows from that X, and brake, throttle and wheelie from the clear distance.
 * `lane` is the one thing drive() changes between calls, so a lane change carries on over later
 * frames.
 */
#include "moto/BikeBot.h"

#include <algorithm>
#include <cmath>

namespace moto {

namespace {
constexpr float kNoCar = 1e6f;
constexpr float kBesideBehind = 6;  // metres behind the bike that still block a lane change
}

float BikeBot::freeAhead(int index, float z, const std::vector<engine::Vec3>& traffic) const {
    float nearest = kNoCar;
    for (const engine::Vec3& car : traffic) {
        if (std::fabs(car.x - lanes[index]) > laneHalfWidth) continue;
        const float ahead = car.z - z;
        if (ahead < -kBesideBehind) continue;
        nearest = std::min(nearest, std::max(ahead, 0.0f));
    }
    return nearest;
}

float BikeBot::aimX(int index, engine::Vec3 position, const std::vector<engine::Vec3>& traffic) const {
    const float centre = lanes[index];
    if (passClose <= 0) return centre;
    constexpr float kPassWithin = 30;  // metres ahead: the car about to be passed
    const engine::Vec3* next = nullptr;
    for (const engine::Vec3& car : traffic) {
        const float ahead = car.z - position.z;
        const float side = std::fabs(car.x - centre);
        // With laneHalfWidth 1.6 this keeps cars 1.6 to 3.7 m from the centre: the lane 3.5 m
        // away, not the one 7 m away.
        if (ahead < -2 || ahead > kPassWithin || side < laneHalfWidth || side > 2 * laneHalfWidth + 0.5f) continue;
        if (!next || ahead < next->z - position.z) next = &car;
    }
    if (!next) return centre;
    const float room = carHalfWidth + bikeHalfWidth + passClose;
    // Example: centre 1.75, car at 5.25 and passClose 0.5 give room 1.85 and aim 3.4, which the
    // clamp cuts to 3.35.
    const float aim = next->x > centre ? next->x - room : next->x + room;
    // Within its own lane, whatever the car's place.
    return std::clamp(aim, centre - laneHalfWidth, centre + laneHalfWidth);
}

BikeCommands BikeBot::drive(engine::Vec3 position, float speedKmh, const std::vector<engine::Vec3>& traffic) {
    BikeCommands c;
    if (lanes.empty()) return c;
    const int count = static_cast<int>(lanes.size());
    if (lane < 0 || lane >= count) {
        lane = 0;
        for (int i = 1; i < count; ++i)
            if (std::fabs(lanes[i] - position.x) < std::fabs(lanes[lane] - position.x)) lane = i;
    }

    float free = freeAhead(lane, position.z, traffic);
    if (free < lookAhead) {
        // The neighbour with the most room, if it has more than this lane.
        for (int next : {lane - 1, lane + 1}) {
            if (next < 0 || next >= count) continue;
            const float room = freeAhead(next, position.z, traffic);
            // `free` rises with each swap, so the second neighbour must beat the first as well as
            // the old lane.
            if (room > free && room > kBesideBehind) {
                free = room;
                lane = next;
            }
        }
    }

    c.steer = std::clamp((aimX(lane, position, traffic) - position.x) * 0.6f, -1.0f, 1.0f);
    // With lookAhead 70 the brake comes on below 28 m, and the throttle is then held at 0.
    const bool blocked = free < lookAhead * 0.4f;
    c.brake = blocked ? 1.0f : 0.0f;
    c.throttle = !blocked && speedKmh < targetSpeed ? 1.0f : 0.0f;
    c.wheelie = free > wheelieClearance && std::fabs(c.steer) < 0.2f;
    return c;
}

}  // namespace moto
