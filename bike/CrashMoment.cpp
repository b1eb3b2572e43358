#include "bike/CrashMoment.h"

#include "bike/CameraFollow.h"
#include "bike/Scatter.h"
#include "engine/animation/Animator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshShape.h"
#include "moto/Traffic.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr float kKmhPerMs = 3.6f;
constexpr float kGravity = 9.81f;
constexpr float kBounce = 0.35f;       // share of the downward speed kept at a bounce
constexpr float kGroundGrip = 0.55f;   // share of the speed along the road kept at a bounce
constexpr float kRestSpeed = 0.6f;     // m/s: slower than this on the ground it lies still
}

void CrashMoment::Describe(engine::ClassBuilder<CrashMoment>& c) {
    c.field("sparks", &CrashMoment::sparks)
        .field("sparkCount", &CrashMoment::sparkCount)
        .field("exhaust", &CrashMoment::exhaust)
        .field("riderParts", &CrashMoment::riderParts)
        .field("throwShare", &CrashMoment::throwShare)
        .field("throwUp", &CrashMoment::throwUp)
        .field("groundY", &CrashMoment::groundY)
        .field("slowMotionScale", &CrashMoment::slowMotionScale)
        .field("slowMotionSeconds", &CrashMoment::slowMotionSeconds)
        .field("slowMotionRamp", &CrashMoment::slowMotionRamp)
        .field("bikeModel", &CrashMoment::bikeModel)
        .field("fallAngle", &CrashMoment::fallAngle)
        .field("fallSeconds", &CrashMoment::fallSeconds)
        .field("cameraBack", &CrashMoment::cameraBack)
        .field("cameraUp", &CrashMoment::cameraUp)
        .field("cameraSeconds", &CrashMoment::cameraSeconds);
}

void CrashMoment::Begin(float speedKmh) {
    if (begun_) return;
    begun_ = true;
    const float speed = std::max(0.0f, speedKmh) / kKmhPerMs;
    if (engine::ParticleEmitter* e = sparks.get()) e->emit(sparkCount);
    if (engine::ParticleEmitter* e = exhaust.get()) e->stop();
    throwRider(speed);
    if (engine::SceneObject* model = bikeModel.get()) {
        fallFrom_ = model->localEuler();
        // Over the way it leant, or to the left when upright.
        const float lean = fallFrom_.z > 180 ? fallFrom_.z - 360 : fallFrom_.z;
        fallSide_ = lean < 0 ? -1.0f : 1.0f;
    }
    if (slowMotionScale < 1 && engine().time().timeScale > 0) {
        engine().setTimeScale(slowMotionScale);
        slowClock_ = 0;
    }
    if (auto* camera = engine().findComponent<CameraFollow>()) {
        camera->PullBack(cameraBack, cameraUp, cameraSeconds);
        if (engine::SceneObject* rider = rider_.get(); rider && ragdoll_.taken()) camera->Watch(*rider);
    }
}

void CrashMoment::throwRider(float speedMs) {
    std::vector<engine::SceneObject*> parts;
    for (auto& h : riderParts)
        if (engine::SceneObject* p = h.get()) parts.push_back(p);
    if (parts.empty()) {
        if (!riderParts.empty()) reportError(".riderParts are gone; no rider is thrown");
        return;
    }
    const float side = bike::Scatter(seed_, -1.5f, 1.5f);
    riderVelocity_ = object().forward() * (speedMs * throwShare) + engine::Vec3(side, throwUp, 0);
    const float pitch = bike::Scatter(seed_, 300, 520);
    const float yaw = bike::Scatter(seed_, -90, 90);
    const float roll = bike::Scatter(seed_, -200, 200);
    riderSpin_ = engine::Vec3(pitch, yaw, roll);
    if (fallLimbByLimb(*parts.front(), riderVelocity_)) {
        for (size_t i = 1; i < parts.size(); ++i) parts[i]->setActive(false);
        return;
    }

    engine::SceneObject* body = object().scene().createObject("ThrownRider");
    body->setPosition(parts.front()->position());
    body->setRotation(object().rotation());
    for (engine::SceneObject* part : parts) {
        engine::SceneObject* copy = object().scene().createObject(part->name(), body);
        copy->setPosition(part->position());
        copy->setRotation(part->rotation());
        copy->setLocalScale(part->lossyScale());
        if (const auto* shape = part->get<engine::MeshShape>()) {
            auto* drawn = copy->add<engine::MeshShape>();
            drawn->shape = shape->shape;
            drawn->mesh = shape->mesh;
            drawn->material = shape->material;
        }
        part->setActive(false);
    }
    rider_ = body->handle();
}

namespace {
void StopAnimators(engine::SceneObject& o) {
    for (engine::Animator* a : o.getAll<engine::Animator>()) a->setEnabled(false);
    for (size_t i = 0; i < o.childCount(); ++i) StopAnimators(*o.child(i));
}
}  // namespace

bool CrashMoment::fallLimbByLimb(engine::SceneObject& rider, engine::Vec3 velocity) {
    if (!ragdoll_.Take(rider, object().position().y)) return false;
    // The traffic (stopped by the crash) is in the way of the fall; the bike is not.
    ragdoll_.obstacles.clear();
    // Only what the rider can reach (well within a fall's length) is looked at.
    constexpr float kReach = 80;
    for (engine::SceneObject* car : engine().findAllWithTag("Traffic Car")) {
        const moto::Footprint box = moto::VehicleFootprint(*car);
        const bool solid = box.half.x > 0 && box.half.y > 0 && box.half.z > 0;
        if (solid && std::abs(box.center.z - object().position().z) < kReach) ragdoll_.obstacles.push_back({box.center, box.half});
    }
    // The rider's own animations would pose the bones the fall now moves, and the
    // animator of the object it rode on (the bike's model) its crash pose of the
    // rider, which no longer rides there.
    StopAnimators(rider);
    if (engine::SceneObject* holder = rider.parent())
        if (auto* a = holder->get<engine::Animator>()) a->setEnabled(false);
    rider.setParent(nullptr, true);
    // Spun about the world's axes, mostly head over heels forwards.
    ragdoll_.Throw(velocity, glm::radians(riderSpin_ * 0.6f));
    rider_ = rider.handle();
    return true;
}

void CrashMoment::onFrame() {
    if (!begun_) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    stepRider(dt);
    stepFall(dt);
    stepSlowMotion(static_cast<float>(engine().time().unscaledDeltaTime));
}

void CrashMoment::stepRider(float dt) {
    if (ragdoll_.taken()) {
        ragdoll_.Step(dt);
        return;
    }
    engine::SceneObject* body = rider_.get();
    if (!body || riderResting_ || dt <= 0) return;
    riderVelocity_.y -= kGravity * dt;
    engine::Vec3 p = body->position() + riderVelocity_ * dt;
    if (p.y < groundY) {
        p.y = groundY;
        riderVelocity_.y = -riderVelocity_.y * kBounce;
        riderVelocity_.x *= kGroundGrip;
        riderVelocity_.z *= kGroundGrip;
        riderSpin_ *= kGroundGrip;
        if (glm::length(riderVelocity_) < kRestSpeed) {
            riderResting_ = true;
            // Lying on its back, however it landed.
            body->setEuler(engine::Vec3(-90, body->euler().y, 0));
        }
    }
    body->setPosition(p);
    if (!riderResting_) body->rotate(riderSpin_ * dt);
}

void CrashMoment::stepFall(float dt) {
    engine::SceneObject* model = bikeModel.get();
    if (!model || fallen_ >= fallSeconds) return;
    fallen_ = std::min(fallSeconds, fallen_ + dt);
    const float x = fallSeconds > 0 ? fallen_ / fallSeconds : 1;
    // Speeding up as it goes over, as a falling bike does.
    model->setLocalEuler(engine::Vec3(0, fallFrom_.y, fallSide_ * fallAngle * x * x));
}

void CrashMoment::stepSlowMotion(float unscaledDt) {
    if (slowClock_ < 0) return;
    if (engine().time().timeScale == 0) {  // stopped meanwhile: leave it so
        slowClock_ = -1;
        return;
    }
    slowClock_ += unscaledDt;
    const float into = slowClock_ - slowMotionSeconds;
    if (into < 0) return;
    if (slowMotionRamp <= 0 || into >= slowMotionRamp) {
        engine().setTimeScale(1);
        slowClock_ = -1;
        return;
    }
    engine().setTimeScale(slowMotionScale + (1 - slowMotionScale) * into / slowMotionRamp);
}
