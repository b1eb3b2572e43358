#pragma once
// The closest hit of a short convex sweep (private to engine/physics), as a
// character's move makes many times each step: the candidates come from the
// broadphase's bounds of the whole sweep, and a capsule or sphere meeting the flat
// face of a box (the ground, a wall, a crate's top) is solved exactly in closed form
// instead of by Bullet's iterative cast. Other pairs go to Bullet's own cast.
#include "engine/physics/QueryHits.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

// Sweeps `shape` from `from` to `to` (a move without turning) and keeps the closest
// hit the filter lets through in `hit`.
void SweepConvex(btBroadphaseInterface& broadphase, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, SweepHit& hit);

}  // namespace engine
