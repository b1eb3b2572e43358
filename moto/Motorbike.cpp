/*
 * Turns the rider's commands into a speed and a velocity for the physics body. The first frame
 * picks up stored preferences, the input system and the HUD labels. Each physics step then reads
 * the body's speed, changes it and hands the result to DriveVehicle, while each drawn frame only
 * poses the model and writes the labels from what the last step left in the fields. Speeds are
 * km/h in the fields and m/s towards the body, so each crossing goes through kKmhPerMs.
 */
#include "moto/Motorbike.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/physics/Contact.h"
#include "moto/BikeInputSystem.h"
#include "moto/CameraShake.h"
#include "moto/VehicleBody.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace moto {

namespace {
constexpr float kKmhPerMs = 3.6f;
}

void Motorbike::Describe(engine::ClassBuilder<Motorbike>& c) {
    c.field("maxSpeed", &Motorbike::maxSpeed)
        .field("acceleration", &Motorbike::acceleration)
        .field("brakeDeceleration", &Motorbike::brakeDeceleration)
        .field("coastDeceleration", &Motorbike::coastDeceleration)
        .field("steerSpeed", &Motorbike::steerSpeed)
        .field("lateralPerSteer", &Motorbike::lateralPerSteer)
        .field("roadHalfWidth", &Motorbike::roadHalfWidth)
        .field("maxLean", &Motorbike::maxLean)
        .field("wheelieMinSpeed", &Motorbike::wheelieMinSpeed)
        .field("wheelieAngle", &Motorbike::wheelieAngle)
        .field("throttleMode", &Motorbike::throttleMode)
        .field("model", &Motorbike::model)
        .field("speedText", &Motorbike::speedText)
        .field("distanceText", &Motorbike::distanceText)
        .field("currentSpeed", &Motorbike::currentSpeed);
}

void Motorbike::onFirstFrame() {
    engine::Preferences& prefs = engine().prefs();
    // A stored speed of 0 or less, or NaN, fails this test, and steerSpeed keeps the value it had.
    if (prefs.hasKey("SteerSpeed") && prefs.getFloat("SteerSpeed") > 0) steerSpeed = prefs.getFloat("SteerSpeed");
    if (prefs.hasKey("ThrottleMode")) throttleMode = prefs.getInt("ThrottleMode");
    if (BikeInputSystem* in = BikeInputSystem::Find(engine())) input_ = in->handle<BikeInputSystem>();
    auto byName = [&](engine::Handle<engine::TextLabel>& field, const char* name) {
        // A label that is already set wins over the lookup by name. If no active object has the
        // name, the field stays empty and showReadout skips it.
        if (field) return;
        if (engine::SceneObject* o = engine().findActive(name))
            if (auto* label = o->get<engine::TextLabel>()) field = label->handle<engine::TextLabel>();
    };
    byName(speedText, "currentSpeedText");
    byName(distanceText, "distanceText");
}

void Motorbike::onPhysicsStep() {
    const float dt = static_cast<float>(engine().time().fixedDeltaTime);
    // While frozen, speed, distance and steer_ keep their last values and the body is not driven.
    if (IsFrozen(object())) return;
    const BikeCommands cmd = input_ ? input_->commands() : BikeCommands{};
    // Motion backwards counts as 0. Without a body velocity, the last step's speed carries on.
    if (auto v = BodyVelocity(object())) currentSpeed = std::max(0.0f, v->z * kKmhPerMs);

    const float throttle = throttleMode == AutoThrottle ? (cmd.brake > 0 ? 0.0f : 1.0f) : cmd.throttle;
    float change = throttle * acceleration - cmd.brake * brakeDeceleration;
    // In automatic mode this branch is not reached: with the brake released, the throttle is 1.
    if (throttle <= 0 && cmd.brake <= 0) change = -coastDeceleration;
    // At 90 km/h, full throttle and a step of 0.02 s, the default acceleration gives 90 + 30 *
    // 0.02 = 90.6 km/h.
    currentSpeed = std::clamp(currentSpeed + change * dt, 0.0f, maxSpeed);
    isWheelie = cmd.wheelie && currentSpeed >= wheelieMinSpeed;
    steer_ = cmd.steer;

    // Sideways motion stops at the road's edges.
    const float x = object().position().x;
    float lateral = cmd.steer * steerSpeed * lateralPerSteer;
    // Only steering outwards is dropped, so a bike at or past an edge can still steer back.
    if ((x >= roadHalfWidth && lateral > 0) || (x <= -roadHalfWidth && lateral < 0)) lateral = 0;
    const float forward = currentSpeed / kKmhPerMs;
    DriveVehicle(object(), engine::Vec3(lateral, 0, forward), dt);
    distance += forward * dt;
}

void Motorbike::onFrame() {
    if (engine::SceneObject* m = model.get())
        m->setLocalEuler(engine::Vec3(isWheelie ? -wheelieAngle : 0, 0, -steer_ * maxLean));
    showReadout();
}

void Motorbike::showReadout() {
    if (auto* t = speedText.get()) t->text = engine::FormatF0(currentSpeed);
    if (auto* t = distanceText.get()) t->text = fmt::format("{:.2f} km", distance / 1000);
}

void Motorbike::Stop() {
    currentSpeed = 0;
    isWheelie = false;
    showReadout();
}

// Only the speed into the other collider counts: riding onto the next road
// segment is a new contact at full speed along the surface, which is no knock.
void Motorbike::onContactBegin(const engine::Contact& contact) {
    if (contact.points.empty()) return;
    // abs makes the knock independent of which way the normal points: -8 and 8 m/s shake alike.
    CameraShake::Knock(engine(), std::abs(glm::dot(contact.relativeVelocity, contact.points.front().normal)));
}

}  // namespace moto
