#pragma once
// A traffic car (its object tagged "Traffic Car"): drives itself along its lane,
// forward (+Z) or, with `direction` -1, towards the bike, at up to `speed` m/s.
// Switched off, it stops driving itself and rolls on as physics moves it.
//
// It keeps its distance: the vehicle ahead of it in its path (another car, or the
// player's bike) is kept at least `minGap` metres plus `headway` seconds of its own
// speed away; closer, it slows towards that vehicle's speed, braking harder the
// closer it is (up to `braking` m/s²), and it speeds up again at `acceleration`
// m/s² when the road clears.
//
// Held up by a slower vehicle, it changes to a neighbouring lane of `lanes` (lane
// centres of its own direction, world X) when that lane has room beside and ahead of
// it: first it signals for `signalTime` seconds (the indicator on that side,
// `leftSignal` or `rightSignal`, flashes), then, if the room is still there, it
// moves across at `laneChangeSpeed` m/s. It waits `laneChangeCooldown` seconds
// before it considers another change.
#include "engine/core/Component.h"

#include <vector>

namespace moto {

struct VehicleState;

class TrafficCar : public engine::Component {
public:
    float speed = 14;
    float direction = 1;
    float acceleration = 3;
    float braking = 9;
    float minGap = 5;
    float headway = 1.2f;
    float lookAhead = 80;
    std::vector<float> lanes;
    float laneChangeSpeed = 2;
    float signalTime = 1.5f;
    float laneChangeCooldown = 6;
    engine::Handle<engine::SceneObject> leftSignal;
    engine::Handle<engine::SceneObject> rightSignal;

    enum class Manoeuvre { Cruising, Signalling, Changing };

    // Its speed now, m/s: `speed` until it first drives, then what it drives at.
    float currentSpeed() const { return started_ ? current_ : speed; }
    Manoeuvre manoeuvre() const { return manoeuvre_; }
    // The side it signals or moves to, in its own frame: -1 left, 1 right, 0 none.
    int signalSide() const { return manoeuvre_ == Manoeuvre::Cruising ? 0 : side_; }
    float targetLane() const { return targetX_; }

    static void Describe(engine::ClassBuilder<TrafficCar>& c);

protected:
    void onCreate() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onDisabled() override;

private:
    struct Ahead {
        float gap = 1e9f;    // metres between the bumpers
        float speed = 0;     // its speed along this car's direction, m/s
        bool found = false;
    };
    Ahead vehicleAhead(const std::vector<VehicleState>& all, const VehicleState& me) const;
    bool laneHasRoom(const std::vector<VehicleState>& all, const VehicleState& me, float laneX) const;
    // The neighbouring lane it may change to, or NaN.
    float chooseLane(const std::vector<VehicleState>& all, const VehicleState& me) const;
    void showSignals(bool flashOn);

    float current_ = 0;
    bool started_ = false;
    Manoeuvre manoeuvre_ = Manoeuvre::Cruising;
    int side_ = 0;
    float targetX_ = 0;
    float timer_ = 0;     // signalling: seconds left; cruising: cooldown left
};

}  // namespace moto
