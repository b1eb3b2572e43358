/*
 * Keeps handles in the order of the watch() calls, and the place in that list decides when a
 * wanderer is checked. onPhysicsStep() judges distances by the radius onFrame() last left.
 * remove() empties a handle but keeps its slot, so the turns of the others do not shift.
 */
#include "bench/match_workload/SafeZone.h"

#include "bench/match_workload/Wanderer.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace workload {

void SafeZone::Describe(engine::ClassBuilder<SafeZone>& c) { c.field("radius", &SafeZone::radius_); }

void SafeZone::watch(Wanderer& w) {
    watched_.push_back(w.handle<Wanderer>());
    ++alive_;
}

void SafeZone::onPhysicsStep() {
    ++steps_;
    for (size_t i = 0; i < watched_.size(); ++i) {
        Wanderer* w = watched_[i].get();
        // Enemy 3 has its turn on steps 47, 97 and so on, which spreads the checks over the steps.
        if (!w || (i != 0 && (steps_ + static_cast<int64_t>(i)) % kEnemyPeriod != 0)) continue;
        const engine::Vec3 at = w->object().position();
        const double x = at.x, z = at.z;
        if (std::sqrt(x * x + z * z) > radius_ && w->hurt(kDamage)) remove(watched_[i]);
    }
}

void SafeZone::onFrame() {
    // The exponential makes the shrinking independent of frame length: after 10 s the excess of
    // 360 is down to about 132.
    radius_ = kFinalRadius + (radius_ - kFinalRadius) * std::exp(-engine().time().deltaTime / kEaseSeconds);
}

void SafeZone::remove(engine::Handle<Wanderer>& w) {
    removals_.push_back({steps_, w->index()});
    --alive_;
    // Inactive at once: its body leaves the world before anyone moves this step.
    w->object().setActive(false);
    w->object().destroy();
    w = {};
}

}  // namespace workload
