/*
 * Each frame copies the target's x and z to this object, then turns the optional marker; without a
 * target neither changes.
 */
#include "match/MapCamera.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "match/MapHeading.h"

void MapCamera::Describe(engine::ClassBuilder<MapCamera>& c) {
    c.field("targetObject", &MapCamera::targetObject).field("targetObject_map", &MapCamera::targetObject_map);
}

void MapCamera::onFrame() {
    engine::SceneObject* target = targetObject.get();
    if (!target) return;
    engine::Vec3 t = target->position();
    object().setPosition(engine::Vec3(t.x, object().position().y, t.z));
    if (engine::SceneObject* marker = targetObject_map.get()) {
        engine::Vec3 own = marker->euler();
        // Map turn runs opposite to yaw: a target at yaw 90 gives -90, which Degrees360 brings to
        // 270.
        marker->setEuler(engine::Vec3(Degrees360(own.x), Degrees360(own.y), Degrees360(-Yaw(*target))));
    }
}
