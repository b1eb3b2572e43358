#pragma once
// A rider for headless runs and demonstrations: keeps to a lane of the road at a
// target speed, moves to a free neighbouring lane when a traffic car is ahead in its
// own, brakes when every lane near it is blocked, and rides a wheelie when the lane
// ahead is clear. With `passClose` above 0 it rides for near misses: passing a car in
// a neighbouring lane it moves over within its own lane to leave that many metres
// of room beside the car.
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
    float passClose = 0;           // metres of room left beside a car passed; 0: lane centres
    float carHalfWidth = 1;        // of the traffic cars, for passing close
    float bikeHalfWidth = 0.35f;

    // This frame's commands for a bike at `position` riding at `speedKmh`, among
    // traffic cars at `traffic` (their positions).
    BikeCommands drive(engine::Vec3 position, float speedKmh, const std::vector<engine::Vec3>& traffic);

    // Metres from `z` to the nearest car ahead in lane `index` (a car level with the
    // bike, a few metres back, counts as 0); a large number when there is none.
    float freeAhead(int index, float z, const std::vector<engine::Vec3>& traffic) const;
    // Where in lane `index` to ride: its centre, or beside the nearest car about to be
    // passed in a neighbouring lane (with `passClose`).
    float aimX(int index, engine::Vec3 position, const std::vector<engine::Vec3>& traffic) const;
};

}  // namespace moto
