#include "bike/CameraFollow.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

void CameraFollow::Describe(engine::ClassBuilder<CameraFollow>& c) {
    c.field("zOffset", &CameraFollow::zOffset).field("sideFollow", &CameraFollow::sideFollow);
}

void CameraFollow::onEnabled() {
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
    started = true;
}

void CameraFollow::PullBack(float back, float up, float seconds) {
    engine::SceneObject* t = target.get();
    if (!t || pullSeconds_ > 0) return;
    pullFrom_ = object().position() - t->position();
    pullBack_ = back;
    pullUp_ = up;
    pullSeconds_ = std::max(seconds, 0.01f);
    pullDone_ = 0;
}

void CameraFollow::onFrame() {
    if (!started) return;
    engine::Vec3 p = object().position();
    engine::SceneObject* t = target.get();
    if (pullSeconds_ > 0 && t) {
        pullDone_ = std::min(pullSeconds_, pullDone_ + static_cast<float>(engine().time().unscaledDeltaTime));
        const float x = pullDone_ / pullSeconds_;
        const float eased = x * x * (3 - 2 * x);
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
        p.z -= zOffset * static_cast<float>(engine().time().deltaTime);
    }
    object().setPosition(p);
}
