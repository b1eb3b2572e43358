#include "bike/CrashMoment.h"

#include "bike/CameraFollow.h"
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
        .field("cameraBack", &CrashMoment::cameraBack)
        .field("cameraUp", &CrashMoment::cameraUp)
        .field("cameraSeconds", &CrashMoment::cameraSeconds);
}

// The same sparks and the same throw in every run.
float CrashMoment::random(float lo, float hi) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void CrashMoment::Begin(float speedKmh) {
    if (begun_) return;
    begun_ = true;
    const float speed = std::max(0.0f, speedKmh) / kKmhPerMs;
    throwSparks(speed);
    throwRider(speed);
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
        s.velocity = engine::Vec3(random(-5, 5), random(1.5f, 6), random(-3, 3) + speedMs * random(0, 0.3f));
        s.life = random(0.4f, 1) * sparkLife;
        s.size = random(0.05f, 0.12f);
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
    riderVelocity_ = object().forward() * (speedMs * throwShare) + engine::Vec3(random(-1.5f, 1.5f), throwUp, 0);
    riderSpin_ = engine::Vec3(random(300, 520), random(-90, 90), random(-200, 200));
}

size_t CrashMoment::sparksAlive() const {
    return static_cast<size_t>(std::count_if(sparks_.begin(), sparks_.end(), [](const Spark& s) { return s.object.get(); }));
}

void CrashMoment::onFrame() {
    if (!begun_) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    stepSparks(dt);
    stepRider(dt);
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
