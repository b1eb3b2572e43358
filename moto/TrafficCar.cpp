#include "moto/TrafficCar.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "moto/Traffic.h"
#include "moto/VehicleBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace moto {

namespace {
constexpr float kSideMargin = 0.3f;    // metres of sideways room that still count as in the way
constexpr float kHeldUpWithin = 30;    // metres: a slower vehicle this close holds a car up
constexpr float kHeldUpBy = 1.5f;      // m/s slower than the car wants to go
constexpr float kCloseIn = 0.8f;       // m/s of speed per metre of distance short of or beyond the safe one
constexpr float kCreep = 0.3f;        // m/s: slower than this a car that must slow stops
constexpr float kStopWithin = 1;      // metres beyond `minGap`: a car this close to a stopped one stops
constexpr float kFlashPeriod = 0.6f;   // seconds of one on-and-off of the indicator
}

void TrafficCar::Describe(engine::ClassBuilder<TrafficCar>& c) {
    c.field("speed", &TrafficCar::speed)
        .field("direction", &TrafficCar::direction)
        .field("acceleration", &TrafficCar::acceleration)
        .field("braking", &TrafficCar::braking)
        .field("minGap", &TrafficCar::minGap)
        .field("headway", &TrafficCar::headway)
        .field("lookAhead", &TrafficCar::lookAhead)
        .field("lanes", &TrafficCar::lanes)
        .field("laneChangeSpeed", &TrafficCar::laneChangeSpeed)
        .field("signalTime", &TrafficCar::signalTime)
        .field("laneChangeCooldown", &TrafficCar::laneChangeCooldown)
        .field("leftSignal", &TrafficCar::leftSignal)
        .field("rightSignal", &TrafficCar::rightSignal);
}

void TrafficCar::onCreate() { Traffic::Of(engine()).add(object()); }

TrafficCar::Ahead TrafficCar::vehicleAhead(const std::vector<VehicleState>& all, const VehicleState& me) const {
    // The path: the car's own width, and while it moves across, the lane it moves to.
    float lo = me.box.center.x - me.box.half.x, hi = me.box.center.x + me.box.half.x;
    if (manoeuvre_ == Manoeuvre::Changing) {
        lo = std::min(lo, targetX_ - me.box.half.x);
        hi = std::max(hi, targetX_ + me.box.half.x);
    }
    Ahead found;
    for (const VehicleState& s : all) {
        if (s.object == me.object) continue;
        if (s.box.center.x + s.box.half.x + kSideMargin <= lo || s.box.center.x - s.box.half.x - kSideMargin >= hi)
            continue;
        const float gap = (s.box.center.z - me.box.center.z) * direction - s.box.half.z - me.box.half.z;
        if (s.box.center.z * direction <= me.box.center.z * direction || gap > lookAhead || gap >= found.gap) continue;
        found = {gap, s.speedZ * direction, true};
    }
    return found;
}

bool TrafficCar::laneHasRoom(const std::vector<VehicleState>& all, const VehicleState& me, float laneX) const {
    for (const VehicleState& s : all) {
        if (s.object == me.object) continue;
        if (std::fabs(s.box.center.x - laneX) >= s.box.half.x + me.box.half.x + kSideMargin) continue;
        const float along = (s.box.center.z - me.box.center.z) * direction;
        const float lengths = s.box.half.z + me.box.half.z;
        // Behind, a faster vehicle needs three seconds of its closing speed more.
        const float behind = lengths + minGap + 3 * std::max(0.0f, s.speedZ * direction - current_);
        const float ahead = lengths + minGap + headway * current_;
        if (along > -behind && along < ahead) return false;
    }
    return true;
}

float TrafficCar::chooseLane(const std::vector<VehicleState>& all, const VehicleState& me) const {
    const float x = me.box.center.x;
    size_t nearest = 0;
    for (size_t i = 1; i < lanes.size(); ++i)
        if (std::fabs(lanes[i] - x) < std::fabs(lanes[nearest] - x)) nearest = i;
    // Its own left first (lower X going forward, higher X coming towards the bike).
    const bool forward = direction >= 0;
    for (int step : {forward ? -1 : 1, forward ? 1 : -1}) {
        const long i = static_cast<long>(nearest) + step;
        if (i < 0 || i >= static_cast<long>(lanes.size())) continue;
        if (laneHasRoom(all, me, lanes[static_cast<size_t>(i)])) return lanes[static_cast<size_t>(i)];
    }
    return std::numeric_limits<float>::quiet_NaN();
}

void TrafficCar::onPhysicsStep() {
    const float dt = static_cast<float>(engine().time().fixedDeltaTime);
    if (!started_) {
        current_ = speed;
        started_ = true;
    }
    const std::vector<VehicleState>& all = Traffic::Of(engine()).states();
    const VehicleState* me = nullptr;
    for (const VehicleState& s : all)
        if (s.object == &object()) me = &s;
    if (!me) return;

    const Ahead ahead = vehicleAhead(all, *me);
    float wanted = speed;
    if (ahead.found) {
        const float safe = minGap + headway * current_;
        wanted = std::clamp(ahead.speed + (ahead.gap - safe) * kCloseIn, 0.0f, speed);
        // Behind a vehicle that has stopped it stops too, rather than creep up the last metre.
        if (ahead.speed < kCreep && (wanted < kCreep || ahead.gap < minGap + kStopWithin)) wanted = 0;
    }
    current_ += std::clamp(wanted - current_, -braking * dt, acceleration * dt);

    float sideways = 0;
    switch (manoeuvre_) {
        case Manoeuvre::Cruising:
            timer_ = std::max(0.0f, timer_ - dt);
            if (timer_ == 0 && lanes.size() > 1 && ahead.found && ahead.gap < kHeldUpWithin &&
                ahead.speed < speed - kHeldUpBy) {
                const float lane = chooseLane(all, *me);
                if (!std::isnan(lane)) {
                    manoeuvre_ = Manoeuvre::Signalling;
                    targetX_ = lane;
                    side_ = (lane > me->box.center.x ? 1 : -1) * (direction >= 0 ? 1 : -1);
                    timer_ = signalTime;
                }
            }
            break;
        case Manoeuvre::Signalling:
            timer_ -= dt;
            if (timer_ > 0) break;
            if (laneHasRoom(all, *me, targetX_)) {
                manoeuvre_ = Manoeuvre::Changing;
            } else {
                manoeuvre_ = Manoeuvre::Cruising;
                timer_ = 1;
            }
            break;
        case Manoeuvre::Changing: {
            const float dx = targetX_ - object().position().x;
            if (std::fabs(dx) <= laneChangeSpeed * dt) {
                sideways = dx / dt;
                manoeuvre_ = Manoeuvre::Cruising;
                timer_ = laneChangeCooldown;
            } else {
                sideways = std::copysign(laneChangeSpeed, dx);
            }
            break;
        }
    }
    DriveVehicle(object(), engine::Vec3(sideways, 0, current_ * direction), dt);
}

void TrafficCar::onFrame() {
    const bool lit = manoeuvre_ != Manoeuvre::Cruising &&
                     std::fmod(static_cast<float>(engine().time().time), kFlashPeriod) < kFlashPeriod / 2;
    showSignals(lit);
}

void TrafficCar::onDisabled() { showSignals(false); }

void TrafficCar::showSignals(bool flashOn) {
    if (auto* o = leftSignal.get()) o->setActive(flashOn && side_ < 0);
    if (auto* o = rightSignal.get()) o->setActive(flashOn && side_ > 0);
}

}  // namespace moto
