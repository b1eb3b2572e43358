#include "framework/Gunfire.h"

#include "engine/core/SceneObject.h"

void Gunfire::Record(engine::SceneObject& shooter, engine::Vec3 origin, double time) {
    ++count_;
    shots_[static_cast<size_t>(count_) % kKept] = {shooter.handle(), origin, time, count_};
}
