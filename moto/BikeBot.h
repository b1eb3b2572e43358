#pragma once
// A rider for headless runs and demonstrations: keeps to a lane of the road at a
// target speed, moves to a free neighbouring lane when a traffic car is ahead in its
// own, brakes when every lane near it is blocked, and rides a wheelie when the lane
// ahead is clear.
#include "engine/core/Math.h"
#include "moto/BikeCommands.h"

#include <vector>

namespace moto {

struct BikeBot {
    std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};  // lane centres, world X
    float targetSpeed = 80;  // km/h
    float lookAhead = 70;     // metres along the road
    float laneHalfWidth = 1.6f;
    float wheelieClearance = 120;  // metres of free lane that make a wheelie safe
    int lane = -1;                 // the lane aimed at; -1: the nearest one

    // This frame's commands for a bike at `position` riding at `speedKmh`, among
    // traffic cars at `traffic` (their positions).
    BikeCommands drive(engine::Vec3 position, float speedKmh, const std::vector<engine::Vec3>& traffic);

    // Metres from `z` to the nearest car ahead in lane `index` (a car level with the
    // bike, a few metres back, counts as 0); a large number when there is none.
    float freeAhead(int index, float z, const std::vector<engine::Vec3>& traffic) const;
};

}  // namespace moto
