/*
 * Moves live particles and makes new ones once a frame. play() resets the clock and the owed
 * births and fires the burst; onFrame() then hands the frame's time to step(), which ages and
 * moves what exists before it adds births, so a new particle first moves on the following step.
 * Bursts, emit() and the steady rate all go through spawn(), where the cap is applied. Stopping
 * ends only the steady births, and particles already out live on.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::string ReadValue(const Json& j, ParticleBlend& out, LoadContext&) {
    if (j == "alpha") out = ParticleBlend::Alpha;
    else if (j == "additive") out = ParticleBlend::Additive;
    else return "a particle blend: \"alpha\" or \"additive\"";
    return {};
}

void ParticleEmitter::onCreate() {
    if (playOnStart) play();
}

void ParticleEmitter::onFrame() { step(static_cast<float>(engine().time().deltaTime)); }

void ParticleEmitter::play() {
    playing_ = true;
    playedFor_ = 0;
    owed_ = 0;
    emit(burst);
}

void ParticleEmitter::stop() { playing_ = false; }

void ParticleEmitter::emit(int n) {
    const Vec3 at = object().position();
    for (int i = 0; i < n; ++i) spawn(at);
}

float ParticleEmitter::random() {
    // A xorshift step: a nonzero seed never turns into zero, whereas a zero seed would stay zero
    // for good.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits over 2^24: a float holds each such value exactly, so the result can reach 0
    // but never 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::spawn(Vec3 at) {
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
    // A direction within the cone about the forward axis, even over its cap.
    const float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    // Evenly spread z gives even cover of a sphere's cap, where an evenly spread angle would crowd
    // the middle. A spread of 20 gives z from about 0.94 to 1, and 180 gives -1 to 1, the whole
    // sphere.
    const float z = 1 - random() * (1 - cosMax);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const float a = random() * 6.2831853f;
    const Vec3 local(r * std::cos(a), r * std::sin(a), z);
    const SceneObject& o = object();
    const Vec3 dir = o.right() * local.x + o.up() * local.y + o.forward() * local.z;
    // With speed 1 and variation 0.3 this runs from 0.7 to 1.3.
    const float s = speed * (1 + speedVariation * (random() * 2 - 1));
    particles_.push_back({at, dir * s, 0});
}

void ParticleEmitter::step(float dt) {
    if (dt < 0) dt = 0;
    const float lifeTime = std::max(life, 1e-3f);
    // Exponential decay makes the slowing independent of the frame rate: two steps of half the
    // time multiply to the same factor as one whole step.
    const float keep = drag > 0 ? std::exp(-drag * dt) : 1;
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= lifeTime) return true;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        return false;
    });
    const Vec3 now = object().position();
    // The first step has no earlier position, so it uses the present one; otherwise its births
    // would be strung out from the world's origin.
    const Vec3 from = placed_ ? lastPosition_ : now;
    lastPosition_ = now;
    placed_ = true;
    if (!playing_) return;
    float span = dt;
    if (duration > 0) {
        // Only the playing time left counts: at 0.95 s of a 1 s duration, a 0.1 s step earns
        // births for 0.05 s.
        span = std::min(dt, duration - playedFor_);
        playedFor_ += dt;
        if (playedFor_ >= duration) playing_ = false;
    }
    if (span <= 0 || rate <= 0) return;
    // The fraction carries over: a rate of 30 with 0.05 s steps owes 1.5, makes 1 and keeps 0.5,
    // then owes 2 and makes 2.
    owed_ += rate * span;
    const int births = static_cast<int>(owed_);
    owed_ -= static_cast<float>(births);
    for (int i = 0; i < births; ++i) spawn(glm::mix(from, now, (i + 1.0f) / static_cast<float>(births)));
}

float ParticleEmitter::sizeAt(const Particle& p) const {
    return glm::mix(startSize, endSize, std::clamp(p.age / std::max(life, 1e-3f), 0.0f, 1.0f));
}

Color ParticleEmitter::colorAt(const Particle& p) const {
    const float t = std::clamp(p.age / std::max(life, 1e-3f), 0.0f, 1.0f);
    return {glm::mix(startColor.r, endColor.r, t), glm::mix(startColor.g, endColor.g, t),
            glm::mix(startColor.b, endColor.b, t), glm::mix(startColor.a, endColor.a, t)};
}

void ParticleEmitter::Describe(ClassBuilder<ParticleEmitter>& c) {
    c.field("rate", &ParticleEmitter::rate)
        .field("burst", &ParticleEmitter::burst)
        .field("duration", &ParticleEmitter::duration)
        .field("playOnStart", &ParticleEmitter::playOnStart)
        .field("life", &ParticleEmitter::life)
        .field("speed", &ParticleEmitter::speed)
        .field("speedVariation", &ParticleEmitter::speedVariation)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("drag", &ParticleEmitter::drag)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("blend", &ParticleEmitter::blend)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .method("Play", &ParticleEmitter::play)
        .method("Stop", &ParticleEmitter::stop)
        .method("Emit", &ParticleEmitter::emit);
}

}  // namespace engine
