/*
 * Once enabled, a one-time routine looks up the player and sets `started`; until then the
 * per-frame code leaves the camera alone.
 */
#include "bike/CameraFollow.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

void CameraFollow::Describe(engine::ClassBuilder<CameraFollow>& c) { c.field("zOffset", &CameraFollow::zOffset); }

void CameraFollow::onEnabled() {
    // Enabling the component again must not start a second search.
    if (searched_) return;
    searched_ = true;
    startRoutine(FindTarget());
}

engine::Routine CameraFollow::FindTarget() {
    co_await engine::EndOfFrame{};
    engine::SceneObject* player = engine().findWithTag("Player");
    if (!player) {
        engine().log().errorf("{}: CameraFollow: no object tagged \"Player\"; the camera stays where it is",
                              object().path());
        co_return;
    }
    target = player->handle();
    started = true;
}

void CameraFollow::onFrame() {
    if (!started) return;
    engine::Vec3 p = object().position();
    if (!isFinished) {
        engine::SceneObject* t = target.get();
        if (!t) return;
        p.z = t->position().z + zOffset;
    } else {
        // Subtracting a negative offset moves forward: at -14 and a frame of 0.02 s, Z grows by
        // 0.28.
        p.z -= zOffset * static_cast<float>(engine().time().deltaTime);
    }
    object().setPosition(p);
}
