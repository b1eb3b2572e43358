#pragma once
// The player's motorbike: rides along the road (+Z) on its physics body at a speed
// kept in km/h, from the input system's commands.
//
// Each physics step the speed is taken from the body (so that a knock slows the
// bike), then raised by the throttle (`acceleration` km/h per second), lowered by
// the brake (`brakeDeceleration`) or, without throttle, by `coastDeceleration`, and
// kept within 0 and `maxSpeed`. Steering moves the bike sideways at up to
// `steerSpeed` × `lateralPerSteer` m/s, within the road's edges; the model leans
// into the turn. A wheelie is ridden while asked for at `wheelieMinSpeed` or more:
// the model lifts its front, the body does not.
//
// Throttle modes ("ThrottleMode"): 0 the rider holds the throttle; 1 the throttle is
// always open unless the rider brakes. "SteerSpeed", when stored, replaces
// `steerSpeed`. A contact of the bike's body is a knock that may shake the camera
// (CameraShake.h).
#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"
#include "engine/ui/Ui.h"

namespace moto {

class BikeInputSystem;

class Motorbike : public engine::Component, public engine::ContactListener {
public:
    enum ThrottleMode { HeldThrottle = 0, AutoThrottle = 1 };

    float maxSpeed = 180;           // km/h
    float acceleration = 30;        // km/h per second at full throttle
    float brakeDeceleration = 90;   // km/h per second at full brake
    float coastDeceleration = 6;    // km/h per second with the throttle closed
    float steerSpeed = 3.7f;
    float lateralPerSteer = 1.6f;   // m/s of sideways speed per unit of steerSpeed
    float roadHalfWidth = 6.5f;     // the bike keeps |X| within this
    float maxLean = 35;             // degrees
    float wheelieMinSpeed = 30;     // km/h
    float wheelieAngle = 22;        // degrees
    int throttleMode = AutoThrottle;
    engine::Handle<engine::SceneObject> model;  // leans and lifts
    // The HUD's speed and distance labels; unless set, the active objects named
    // "currentSpeedText" and "distanceText" (a bike made from a template cannot name
    // the scene's objects).
    engine::Handle<engine::TextLabel> speedText;
    engine::Handle<engine::TextLabel> distanceText;

    float currentSpeed = 0;  // km/h
    bool isWheelie = false;
    float distance = 0;      // metres ridden

    // The bike has stopped dead (a crash): no speed, no wheelie, and the readout says
    // so at once, as the bike switched off writes it no more.
    void Stop();

    static void Describe(engine::ClassBuilder<Motorbike>& c);

protected:
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onContactBegin(const engine::Contact& contact) override;

private:
    void showReadout();
    engine::Handle<BikeInputSystem> input_;
    float steer_ = 0;
};

}  // namespace moto
