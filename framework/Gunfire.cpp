/*
 * Writes shots and kills into fixed rings, where a new entry overwrites the oldest once kKept are
 * held.
 */
#include "framework/Gunfire.h"

#include "engine/core/SceneObject.h"

void Gunfire::Record(engine::SceneObject& shooter, engine::Vec3 origin, double time) {
    Shot& s = shots_.Next();
    // Next() has already raised count, so the first shot gets number 1.
    s = {shooter.handle(), origin, time, shots_.count};
}

void Gunfire::RecordKill(engine::SceneObject& shooter, const engine::SceneObject& target) {
    Kill& k = kills_.Next();
    k = {shooter.handle(), shooter.name(), target.name(), kills_.count};
}
