#pragma once
// Short convex sweeps around one place (private to engine/physics), as a character's
// move makes several of each step: the objects within reach are taken from the
// broadphase once, then each sweep tests only those. A capsule or sphere meeting the
// flat face of a box (the ground, a wall, a crate's top) is solved exactly in closed
// form instead of by Bullet's iterative cast; other pairs go to Bullet's own cast.
#include "engine/physics/QueryHits.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

struct ConvexSweepCandidate {
    btCollisionObject* co;
    btVector3 lo, hi;  // its exact bounds
};

class ConvexSweep {
public:
    // Gathers the objects the filter lets through whose bounds come within `reach`
    // metres of `shape` at `start`. The list is kept between calls, so a sweep
    // object used over and over does not allocate.
    void gather(btBroadphaseInterface& broadphase, const btConvexShape& shape, const btTransform& start,
                btScalar reach, const QueryFilter& filter);
    // Gathers for one sweep of `shape` from `from` to `to`: the objects the filter
    // lets through whose bounds meet the sweep's bounds. A long cast (a ground check
    // straight down) gathers only what lies under it.
    void gatherAlong(btBroadphaseInterface& broadphase, const btConvexShape& shape, const btTransform& from,
                     const btTransform& to, const QueryFilter& filter);
    // Sweeps the shape from `from` to `to` (a move without turning, within the reach
    // gathered for) and keeps the closest hit in `hit`.
    void sweep(const btTransform& from, const btTransform& to, SweepHit& hit) const;

private:
    void gatherIn(btBroadphaseInterface& broadphase, const btConvexShape& shape, btVector3 lo, btVector3 hi,
                  const QueryFilter& filter);

    const btConvexShape* shape_ = nullptr;
    std::vector<ConvexSweepCandidate> candidates_;
};

}  // namespace engine
