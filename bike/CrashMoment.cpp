#include "bike/CrashMoment.h"

#include "bike/CameraFollow.h"
#include "bike/Scatter.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"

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
    c.field("sparkCount", &CrashMoment::sparkCount)
        .field("sparkLife", &CrashMoment::sparkLife)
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
    throwSparks(speed);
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
    if (auto* camera = engine().findComponent<CameraFollow>()) camera->PullBack(cameraBack, cameraUp, cameraSeconds);
}

void CrashMoment::throwSparks(float speedMs) {
    auto glow = std::make_shared<engine::Material>();
    glow->shader = "unlit";
    glow->color = engine::Color{1, 0.75f, 0.25f, 1};
    const engine::Vec3 from = object().position() + object().forward() * 1.0f + engine::Vec3(0, 0.5f, 0);
    for (int i = 0; i < sparkCount; ++i) {
        engine::SceneObject* o = object().scene().createObject("Spark");
        o->setPosition(from);
        auto* shape = o->add<engine::MeshShape>();
        shape->shape = engine::MeshKind::Box;
        shape->material = glow;
        shape->castShadows = false;
        Spark s;
        s.object = o->handle();
        // Mostly up and to the sides, some carried on with the bike.
        // One draw per statement: the order of a call's arguments is the compiler's.
        const float side = bike::Scatter(seed_, -5, 5);
        const float up = bike::Scatter(seed_, 1.5f, 6);
        const float along = bike::Scatter(seed_, -3, 3) + speedMs * bike::Scatter(seed_, 0, 0.3f);
        s.velocity = engine::Vec3(side, up, along);
        s.life = bike::Scatter(seed_, 0.4f, 1) * sparkLife;
        s.size = bike::Scatter(seed_, 0.05f, 0.12f);
        o->setLocalScale(engine::Vec3(s.size, s.size, s.size * 3));
        sparks_.push_back(s);
    }
}

void CrashMoment::throwRider(float speedMs) {
    std::vector<engine::SceneObject*> parts;
    for (auto& h : riderParts)
        if (engine::SceneObject* p = h.get()) parts.push_back(p);
    if (parts.empty()) {
        if (!riderParts.empty())
            engine().log().errorf("{}: CrashMoment.riderParts are gone; no rider is thrown", object().path());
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
    const float side = bike::Scatter(seed_, -1.5f, 1.5f);
    riderVelocity_ = object().forward() * (speedMs * throwShare) + engine::Vec3(side, throwUp, 0);
    const float pitch = bike::Scatter(seed_, 300, 520);
    const float yaw = bike::Scatter(seed_, -90, 90);
    const float roll = bike::Scatter(seed_, -200, 200);
    riderSpin_ = engine::Vec3(pitch, yaw, roll);
}

size_t CrashMoment::sparksAlive() const {
    return static_cast<size_t>(std::count_if(sparks_.begin(), sparks_.end(), [](const Spark& s) { return s.object.get(); }));
}

void CrashMoment::onFrame() {
    if (!begun_) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    stepSparks(dt);
    stepRider(dt);
    stepFall(dt);
    stepSlowMotion(static_cast<float>(engine().time().unscaledDeltaTime));
}

void CrashMoment::stepSparks(float dt) {
    for (Spark& s : sparks_) {
        engine::SceneObject* o = s.object.get();
        if (!o) continue;
        s.age += dt;
        if (s.age >= s.life) {
            o->destroy();
            s.object = {};
            continue;
        }
        s.velocity.y -= kGravity * dt;
        engine::Vec3 p = o->position() + s.velocity * dt;
        if (p.y < 0.02f) {
            p.y = 0.02f;
            s.velocity.y = -s.velocity.y * kBounce;
        }
        o->setPosition(p);
        const float left = 1 - s.age / s.life;
        o->setLocalScale(engine::Vec3(s.size, s.size, s.size * 3) * left);
    }
    std::erase_if(sparks_, [](const Spark& s) { return !s.object.get(); });
}

void CrashMoment::stepRider(float dt) {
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
