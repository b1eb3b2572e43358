#pragma once
// The exact sweep of a sphere or capsule, moving without turning, against one
// triangle (private to engine/physics): what a character's move and the world's
// sphere and capsule casts meet in a triangle mesh (the terrain, a building's mesh).
//
// The shape is a segment [a, b] grown by a radius (a sphere when a == b). Sweeping it
// against a triangle is a ray from a against the triangle, stretched back along the
// segment and grown by the radius: the offset faces of the triangle (seen from either
// end) and of the parallelograms each edge sweeps along the segment, the cylinders
// round its edges and round the segment at each corner, and the spheres at its corners.
// The first of those the ray enters is the first contact.
//
// A hit means what Bullet's convex cast against a triangle means, with the moment of
// contact itself where Bullet's iteration stops up to 1 mm before it: the fraction of
// the motion, the normal (from the triangle out to the shape) and the point on the
// triangle. A sweep that starts within 1 mm of the triangle meets it at once when it
// moves closer, and not at all when it moves along or away, as Bullet's cast does.
#include <LinearMath/btVector3.h>

namespace engine {

// What a ray's entry below returns when the ray does not enter.
constexpr btScalar kNoEntry = BT_LARGE_FLOAT;

// The first t in [0, 1] at which o + m t comes within r of point c, or kNoEntry (it
// misses, moves away, or starts inside).
btScalar RayEntersSphere(const btVector3& o, const btVector3& m, const btVector3& c, btScalar r);

// Within this distance a sweep's start counts as touching (Bullet's cast's own).
constexpr btScalar kSweepTouching = btScalar(0.001);

struct TriangleSweepHit {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
};

enum class TriangleSweepResult {
    Miss,
    Hit,
    // The segment itself passes through the triangle at the start, or the triangle has
    // no area: no closed form; the caller asks Bullet's cast.
    Undecided,
};

// Sweeps the segment [a, b] grown by `radius` along `motion` against triangle `t`. A
// hit is only reported before `limit` (a fraction of the motion; closer hits found
// earlier make it smaller).
TriangleSweepResult SweepTriangle(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& motion,
                                  const btVector3* t, btScalar limit, TriangleSweepHit& hit);

// Sweeps the segment [a, b] grown by `radius` along `motion` against the resting
// segment [p, q] (`radius` is the two radii summed): two capsules at an angle. The
// point is on [p, q]. Undecided when the two segments cross at the start.
TriangleSweepResult SweepSegment(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& motion,
                                 const btVector3& p, const btVector3& q, btScalar limit, TriangleSweepHit& hit);

}  // namespace engine
