/*
 * Moves the camera in one of three ways: following the target, drifting on once finished, or
 * pulling back. Enabling starts a routine that looks for the target at the end of the frame, and
 * the per-frame step does nothing until that has set `started`. While the target exists, a
 * pull-back takes precedence over the other two, and nothing here ends it.
 */
#include "bike/CameraFollow.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "moto/Motorbike.h"

#include <algorithm>
#include <cmath>

void CameraFollow::Describe(engine::ClassBuilder<CameraFollow>& c) {
    c.field("zOffset", &CameraFollow::zOffset)
        .field("sideFollow", &CameraFollow::sideFollow)
        .field("leanShare", &CameraFollow::leanShare)
        .field("leanEase", &CameraFollow::leanEase);
}

void CameraFollow::onEnabled() {
    // Enabling again keeps the target and the rotation from the first search.
    if (searched_) return;
    searched_ = true;
    startRoutine(FindTarget());
}

engine::Routine CameraFollow::FindTarget() {
    co_await engine::EndOfFrame{};
    engine::SceneObject* player = engine().findWithTag("Player");
    if (!player) {
        reportError("finds no object tagged \"Player\"; the camera stays where it is");
        co_return;
    }
    target = player->handle();
    // The roll is applied to this stored rotation afresh each frame, so it cannot build up.
    ownRotation_ = object().rotation();
    started = true;
}

void CameraFollow::PullBack(float back, float up, float seconds) {
    engine::SceneObject* t = target.get();
    // Since `pullSeconds_` is not set back, only the first pull-back with a target counts.
    if (!t || pullSeconds_ > 0) return;
    pullFrom_ = object().position() - t->position();
    pullBack_ = back;
    pullUp_ = up;
    // The floor keeps the division in onFrame away from zero, and a value above 0 is what marks
    // the pull-back as begun.
    pullSeconds_ = std::max(seconds, 0.01f);
    pullDone_ = 0;
    look_ = t->position() + engine::Vec3(0, 1, 0);
}

// The lean of the target's bike model, degrees, in (-180, 180]; 0 without one.
float CameraFollow::targetLean() const {
    const engine::SceneObject* t = target.get();
    const auto* bike = t ? t->get<moto::Motorbike>() : nullptr;
    const engine::SceneObject* model = bike ? bike->model.get() : nullptr;
    if (!model) return 0;
    const float z = model->localEuler().z;
    // An angle of 350 becomes -10, so a slight lean to the other side eases through 0 and not the
    // long way round.
    return z > 180 ? z - 360 : z;
}

void CameraFollow::onFrame() {
    if (!started) return;
    engine::Vec3 p = object().position();
    engine::SceneObject* t = target.get();
    if (pullSeconds_ > 0 && t) {
        pullDone_ = std::min(pullSeconds_, pullDone_ + static_cast<float>(engine().time().unscaledDeltaTime));
        const float x = pullDone_ / pullSeconds_;
        // Starts and ends gently: a quarter of the way through the time gives 0.16 of the move,
        // half gives 0.5.
        const float eased = x * x * (3 - 2 * x);
        if (const engine::SceneObject* w = watched_.get()) {
            // Closing in on a spot `back` behind and `up` above the watched object,
            // and turning to it, each with a lag.
            const float udt = static_cast<float>(engine().time().unscaledDeltaTime);
            const engine::Vec3 spot = w->position() + engine::Vec3(0, pullUp_, -pullBack_);
            object().setPosition(object().position() + (spot - object().position()) * (1 - std::exp(-2.5f * udt)));
            look_ += (w->position() - look_) * (1 - std::exp(-5 * udt));
            object().lookAt(look_);
            return;
        }
        // Added to the target's present position, so the camera keeps up with a target that still
        // moves.
        const engine::Vec3 offset = pullFrom_ + engine::Vec3(0, pullUp_ * eased, -pullBack_ * eased);
        object().setPosition(t->position() + offset);
        object().lookAt(t->position() + engine::Vec3(0, 1, 0));
        return;
    }
    if (!isFinished) {
        if (!t) return;
        p.z = t->position().z + zOffset;
        if (sideFollow > 0) {
            const float dt = static_cast<float>(engine().time().deltaTime);
            p.x += (t->position().x - p.x) * (1 - std::exp(-sideFollow * dt));
        }
    } else {
        // The minus turns an offset behind into forward motion: -14 over a 0.02 s frame moves the
        // camera 0.28 m ahead.
        p.z -= zOffset * static_cast<float>(engine().time().deltaTime);
    }
    object().setPosition(p);
    if (leanShare > 0) {
        const float dt = static_cast<float>(engine().time().deltaTime);
        roll_ += (targetLean() * leanShare - roll_) * (1 - std::exp(-leanEase * dt));
        object().setRotation(ownRotation_ * glm::angleAxis(glm::radians(roll_), engine::Vec3(0, 0, 1)));
    }
}
