#pragma once
// What the rider asks of the bike in one frame.
namespace moto {

struct BikeCommands {
    float throttle = 0;  // 0 to 1
    float brake = 0;     // 0 to 1
    float steer = 0;     // -1 full left to 1 full right
    bool wheelie = false;
};

}  // namespace moto
