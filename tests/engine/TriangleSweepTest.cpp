// The closed-form sweeps of a sphere or capsule against one triangle and against a
// capsule at an angle, held against Bullet's own iterative cast of the same shape and
// the same move: the same hits and misses, the moment of contact where Bullet's cast
// stops (up to 1 mm before it), the same normal and point, and the same treatment of
// a start already in contact.
#include "engine/physics/TriangleSweep.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using engine::SweepTriangle;
using engine::TriangleSweepHit;
using engine::TriangleSweepResult;

// Bullet's cast of a convex shape against one triangle, as its mesh casts make it.
struct BulletCast : btTriangleConvexcastCallback {
    using btTriangleConvexcastCallback::btTriangleConvexcastCallback;
    btScalar reportHit(const btVector3& n, const btVector3& p, btScalar f, int, int) override {
        hit = true;
        normal = n;
        point = p;
        fraction = f;
        return f;
    }
    bool hit = false;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    btScalar fraction = 1;
};

// The distance between the shape's surface and the triangle at a pose, by Bullet's GJK.
btScalar Gap(const btConvexShape& shape, const btTransform& pose, btTriangleShape& triangle) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&shape, &triangle, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = pose;
    in.m_transformB.setIdentity();
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_distance;
}

struct Case {
    const char* what;
    btVector3 t0, t1, t2;
    btScalar radius, height;  // height 0: a sphere; else a capsule's segment length
    btVector3 axis;           // the capsule's segment, any direction
    btVector3 from, motion;
    bool hits;
};

const btVector3 kUp(0, 1, 0), kFlat(1, 0, 0), kLeaning = btVector3(1, 1, 0.3f).normalized();
// A large level triangle at y = 0, a slope of 30 degrees, a wall facing +z, a small chip.
const btVector3 G0(-3, 0, -3), G1(3, 0, -3), G2(0, 0, 4);
const btVector3 S0(-2, 0, -2), S1(2, 0, -2), S2(0, 2.3094f, 2);
const btVector3 W0(-2, 0, 0), W1(2, 0, 0), W2(0, 3, 0);
const btVector3 C0(0, 0, 0), C1(0.1f, 0, 0), C2(0, 0.05f, 0.1f);

const Case kCases[] = {
    {"a sphere dropped onto the face", G0, G1, G2, 0.3f, 0, kUp, {0.2f, 2, 0.1f}, {0, -3, 0}, true},
    {"a capsule dropped onto the face", G0, G1, G2, 0.4f, 1, kUp, {0.2f, 2, 0.1f}, {0, -3, 0}, true},
    {"a capsule walking down onto the slope", S0, S1, S2, 0.4f, 1, kUp, {0, 2.5f, -1}, {0, -1.5f, 1.2f}, true},
    {"a capsule walking into the wall", W0, W1, W2, 0.4f, 1, kUp, {0.3f, 1.2f, 1}, {0.2f, 0, -1}, true},
    {"a capsule on its side dropped over an edge", G0, G1, G2, 0.3f, 2, kFlat, {-1.5f, 1, 0.6f}, {0.2f, -1.5f, 0.6f}, true},
    {"a capsule dropped across the wall's sloping edge", W0, W1, W2, 0.3f, 2, {0, 0, 1}, {1.2f, 3.5f, 0.1f}, {0, -2.5f, 0}, true},
    {"a leaning capsule swept into a corner", W0, W1, W2, 0.3f, 1.5f, kLeaning, {2.9f, 1.5f, 0.5f}, {-1.2f, -0.2f, -0.5f}, true},
    {"a capsule whose length meets a corner", W0, W1, W2, 0.2f, 2, kFlat, {0.05f, 3.1f, 0.6f}, {0, 0, -1.2f}, true},
    {"a sphere grazing an edge", G0, G1, G2, 0.3f, 0, kUp, {0, 0.295f, -4}, {0, 0, 2}, true},
    {"a sphere meeting a chip", C0, C1, C2, 0.25f, 0, kUp, {-1, 0.1f, 0.2f}, {2, 0, 0}, true},
    {"a sphere grazing a corner", G0, G1, G2, 0.3f, 0, kUp, {3.2f, 0.2f, -4}, {0, 0, 2}, true},
    {"a sphere passing over an edge", G0, G1, G2, 0.3f, 0, kUp, {0, 0.31f, -4}, {0, 0, 2}, false},
    {"a capsule passing over a chip", C0, C1, C2, 0.3f, 1, kUp, {-1, 0.9f, 0}, {2, 0, 0}, false},
    {"a capsule level over the face, 2 mm above", G0, G1, G2, 0.4f, 1, kUp, {0, 0.902f, 0}, {1, 0, 0.5f}, false},
    {"a capsule in contact pressing down", G0, G1, G2, 0.4f, 1, kUp, {0, 0.9005f, 0}, {1, -0.01f, 0.5f}, true},
    {"a capsule sunk 1 cm, pressing further", G0, G1, G2, 0.4f, 1, kUp, {0, 0.89f, 0}, {0, -0.1f, 0}, true},
    {"a capsule sunk 1 cm, rising off", G0, G1, G2, 0.4f, 1, kUp, {0, 0.89f, 0}, {0.3f, 0.1f, 0}, false},
    {"a sphere moving away", S0, S1, S2, 0.3f, 0, kUp, {0, 2, 0}, {0, 1, -0.5f}, false},
    {"a sphere stopping short", G0, G1, G2, 0.3f, 0, kUp, {0, 1, 0}, {0, -0.6f, 0}, false},
    {"a sphere under the face, rising into it", G0, G1, G2, 0.3f, 0, kUp, {1, -2, -1}, {0, 3, 0}, true},
};

TEST(TriangleSweepTest, MeetsTrianglesWhereBulletsOwnCastDoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const btVector3 t[3] = {c.t0, c.t1, c.t2};
        std::unique_ptr<btConvexShape> shape;
        btTransform from = btTransform::getIdentity();
        from.setOrigin(c.from);
        if (c.height > 0) {
            shape = std::make_unique<btCapsuleShape>(c.radius, c.height);
            from.setRotation(shortestArcQuat(kUp, c.axis.normalized()));
        } else {
            shape = std::make_unique<btSphereShape>(c.radius);
        }
        btTransform to = from;
        to.setOrigin(c.from + c.motion);
        const btVector3 half = from.getBasis().getColumn(1) * (c.height / 2);

        TriangleSweepHit got;
        const TriangleSweepResult result =
            SweepTriangle(c.from + half, c.from - half, c.radius, c.motion, t, 1, got);
        ASSERT_NE(result, TriangleSweepResult::Undecided);

        BulletCast want(shape.get(), from, to, btTransform::getIdentity(), 0);
        btVector3 corners[3] = {c.t0, c.t1, c.t2};
        want.processTriangle(corners, 0, 0);
        ASSERT_EQ(want.hit, c.hits) << "the table disagrees with Bullet";
        ASSERT_EQ(result == TriangleSweepResult::Hit, c.hits);
        if (!c.hits) continue;

        EXPECT_GT(got.normal.dot(want.normal), 0.999f) << "normals apart";
        btTriangleShape triangle(c.t0, c.t1, c.t2);
        triangle.setMargin(0);
        btTransform at = from;
        at.setOrigin(c.from + c.motion * got.fraction);
        if (got.fraction > 0) {
            // The moment of contact itself, and no later than Bullet's stop plus the
            // millimetre it stops short by.
            EXPECT_NEAR(Gap(*shape, at, triangle), 0, 1e-4f);
            const btScalar closing = -c.motion.dot(got.normal);
            EXPECT_GE(got.fraction, want.fraction - 1e-5f);
            EXPECT_LE((got.fraction - want.fraction) * closing, 0.00101f);
        } else {
            EXPECT_EQ(want.fraction, 0);
        }
        // The point is on the triangle, where the shape touches it (Bullet's may be
        // another of the same line of contact).
        const btVector3 n = (c.t1 - c.t0).cross(c.t2 - c.t0).normalized();
        EXPECT_NEAR(n.dot(got.point - c.t0), 0, 1e-5f);
        const btVector3 p = at.getOrigin() + half, pq = -2 * half;
        const btScalar along = c.height > 0 ? std::clamp<btScalar>((got.point - p).dot(pq) / pq.length2(), 0, 1) : 0;
        const btScalar reach = got.point.distance(p + pq * along);
        if (got.fraction > 0) EXPECT_NEAR(reach, c.radius, 1e-4f);
        else EXPECT_LE(reach, c.radius + engine::kSweepTouching);
    }
}

// Where Bullet's cast answers by its rounding: a shape touching a face and moving
// along it is stopped or not as the normal its iteration finds leans a millionth
// towards the motion or away. The closed form lets it slide on.
TEST(TriangleSweepTest, AShapeTouchingAFaceSlidesAlongIt) {
    const btVector3 ground[3] = {G0, G1, G2}, slope[3] = {S0, S1, S2};
    const btVector3 slopeNormal = (S1 - S0).cross(S2 - S0).normalized();
    const btVector3 slopeUp = (S2 - (S0 + S1) / 2).normalized();
    const struct {
        const char* what;
        const btVector3* t;
        btVector3 a, b, motion;
    } cases[] = {
        {"a capsule 0.5 mm over level ground", ground, {0, 1.4005f, 0}, {0, 0.4005f, 0}, {1, 0, 0.5f}},
        {"a sphere on it", ground, {0, 0.4f, 0}, {0, 0.4f, 0}, {-0.3f, 0, 0.2f}},
        {"a sphere on the slope, walking up it", slope, slopeNormal * 0.4f, slopeNormal * 0.4f, slopeUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TriangleSweepHit hit;
        EXPECT_EQ(SweepTriangle(c.a, c.b, 0.4f, c.motion, c.t, 1, hit), TriangleSweepResult::Miss);
    }
}

// Two capsules at an angle: the moving one meets the resting one where Bullet's cast
// of the pair does.
TEST(TriangleSweepTest, MeetsACapsuleAtAnAngleWhereBulletsOwnCastDoes) {
    const struct {
        const char* what;
        btVector3 restingAxis, restingAt;
        btVector3 movingAxis, from, motion;
        bool hits;
    } cases[] = {
        {"walking into one lying across the way", kFlat, {0, 0.3f, 0}, kUp, {0.4f, 0.9f, -2}, {0, 0, 3}, true},
        {"dropped onto one leaning", kLeaning, {0, 1, 0}, kUp, {0.2f, 4, 0.1f}, {0, -3, 0}, true},
        {"across its top end", kUp, {0, 1, 0}, kFlat, {2.5f, 2.35f, 0.1f}, {-2.2f, 0, 0}, true},
        {"passing beside it", kFlat, {0, 0.3f, 0}, kUp, {0.4f, 0.9f, -2}, {3, 0, 0}, false},
        {"pressed against it, pushing", kFlat, {0, 0.3f, 0}, kUp, {0, 0.9f, 0.7f}, {0.1f, 0, -0.3f}, true},
        {"pressed against it, leaving", kFlat, {0, 0.3f, 0}, kUp, {0, 0.9f, 0.7f}, {0.1f, 0, 0.3f}, false},
    };
    const btScalar r1 = 0.4f, r2 = 0.3f, h1 = 1, h2 = 1.6f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        btCapsuleShape moving(r1, h1), resting(r2, h2);
        btTransform from(shortestArcQuat(kUp, c.movingAxis.normalized()), c.from);
        btTransform to = from;
        to.setOrigin(c.from + c.motion);
        const btTransform still(shortestArcQuat(kUp, c.restingAxis.normalized()), c.restingAt);
        const btVector3 half = from.getBasis().getColumn(1) * (h1 / 2), restingHalf = still.getBasis().getColumn(1) * (h2 / 2);

        TriangleSweepHit got;
        const TriangleSweepResult result = engine::SweepSegment(c.from + half, c.from - half, r1 + r2, c.motion,
                                                                c.restingAt + restingHalf, c.restingAt - restingHalf, 1, got);
        ASSERT_NE(result, TriangleSweepResult::Undecided);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btContinuousConvexCollision cast(&moving, &resting, &simplex, &epa);
        btConvexCast::CastResult want;
        want.m_allowedPenetration = 0;
        const bool wanted = cast.calcTimeOfImpact(from, to, still, still, want);
        ASSERT_EQ(wanted, c.hits) << "the table disagrees with Bullet";
        ASSERT_EQ(result == TriangleSweepResult::Hit, c.hits);
        if (!c.hits) continue;
        EXPECT_GT(got.normal.dot(want.m_normal.normalized()), 0.999f);
        if (want.m_fraction == 0) {
            EXPECT_EQ(got.fraction, 0);
            continue;
        }
        const btScalar closing = -c.motion.dot(got.normal);
        EXPECT_GE(got.fraction, want.m_fraction - 1e-5f);
        EXPECT_LE((got.fraction - want.m_fraction) * closing, 0.00101f);
        // At the moment of contact the two segments are the summed radii apart.
        btTransform at = from;
        at.setOrigin(c.from + c.motion * got.fraction);
        btGjkPairDetector gjk(&moving, &resting, &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = at;
        in.m_transformB = still;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        EXPECT_NEAR(out.m_distance, 0, 1e-4f);
    }
}

}  // namespace
