#pragma once
// A traffic car (its object tagged "Traffic Car"): drives itself along its lane at
// `speed` m/s, forward (+Z) or, with `direction` -1, towards the bike. Switched off,
// it stops driving itself and rolls on as physics moves it.
#include "engine/core/Component.h"

namespace moto {

class TrafficCar : public engine::Component {
public:
    float speed = 14;
    float direction = 1;
    static void Describe(engine::ClassBuilder<TrafficCar>& c);

protected:
    void onPhysicsStep() override;
};

}  // namespace moto
