#pragma once
// Short convex sweeps around one place (private to engine/physics), as a character's
// move makes several of each step: the objects within reach are taken from the
// broadphase once, then each sweep tests only those. A capsule or sphere meeting the
// flat face of a box (the ground, a wall, a crate's top), a capsule or sphere parallel
// to it (another standing character), an endless plane, or the triangles of a mesh
// (the terrain, a building), is solved exactly in closed form instead of by Bullet's
// iterative cast; other pairs go to Bullet's own cast.
#include "engine/physics/ChangeMap.h"
#include "engine/physics/QueryHits.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

// The bounds of a convex shape at a pose: exact and quick for a sphere or capsule
// (the ends of its segment grown by its radius), Bullet's own for other shapes.
void ConvexBounds(const btConvexShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi);

struct ConvexSweepCandidate {
    btCollisionObject* co;
    btVector3 lo, hi;  // its exact bounds
    // A triangle mesh's triangles within the gathered region, for a sphere's or
    // capsule's gather: [first, first + count) of the gathered triangles.
    int first = 0, count = -1;  // -1: none gathered
};

// A triangle of a mesh within a gather's region, in world space.
struct GatheredTriangle {
    btVector3 corner[3];
    btVector3 lo, hi;
    int part, index;
};

class ConvexSweep {
public:
    // Gathers the objects the filter lets through whose bounds come within `reach`
    // metres of `shape` at `start`. The list is kept between calls, so a sweep
    // object used over and over does not allocate.
    void gather(btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& start,
                btScalar reach, const QueryFilter& filter);
    // A character's gather: every object but `self` whose bounds come within `reach`
    // metres of `shape` at `start`, and `extra` metres more for the moves that follow,
    // whatever the filter (the sweep applies it). The last gather for the same body and shape is
    // kept while the world's structure is the same (`generation`), its region holds this
    // one and `changes` shows that nothing but the body itself changed there since.
    void gatherFor(const btCollisionObject& owner, uint64_t generation, const ChangeMap& changes,
                   btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& start,
                   btScalar reach, btScalar extra, const Rigidbody* self);
    // Gathers for one sweep of `shape` from `from` to `to`: the objects the filter
    // lets through whose bounds meet the sweep's bounds. A long cast (a ground check
    // straight down) gathers only what lies under it.
    void gatherAlong(btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& from,
                     const btTransform& to, const QueryFilter& filter);
    // Sweeps the shape from `from` to `to` (a move without turning, within the reach
    // gathered for) and keeps the closest hit in `hit` among what its filter lets through.
    void sweep(const btTransform& from, const btTransform& to, SweepHit& hit) const;

private:
    void gatherIn(btDbvtBroadphase& broadphase, const btConvexShape& shape, btVector3 lo, btVector3 hi,
                  const QueryFilter& filter);

    const btConvexShape* shape_ = nullptr;
    std::vector<ConvexSweepCandidate> candidates_;
    // The meshes' triangles under the region gathered, taken from their trees once
    // for all the sweeps that follow.
    std::vector<GatheredTriangle> triangles_;
    btVector3 regionLo_{0, 0, 0}, regionHi_{0, 0, 0};
    btNodeStack stack_;  // for walking the broadphase's trees
    // What the last gatherFor was for (owner_ null after any other gather), and when.
    const btCollisionObject* owner_ = nullptr;
    uint64_t generation_ = 0;
    uint64_t gatheredAt_ = 0;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
};

}  // namespace engine
