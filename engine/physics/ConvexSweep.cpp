#include "engine/physics/ConvexSweep.h"

#include "engine/physics/TriangleSweep.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A capsule or sphere as a segment with a radius, in world space.
struct RoundSegment {
    btVector3 a{0, 0, 0}, b{0, 0, 0};
    btScalar radius = 0;
};

bool AsRoundSegment(const btConvexShape& shape, const btTransform& pose, RoundSegment& out) {
    if (shape.getLocalScaling() != btVector3(1, 1, 1)) return false;
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {pose.getOrigin(), pose.getOrigin(), static_cast<const btSphereShape&>(shape).getRadius()};
        return true;
    }
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 half = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    out = {pose.getOrigin() + half, pose.getOrigin() - half, capsule.getRadius()};
    return true;
}

}  // namespace

void ConvexBounds(const btConvexShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi) {
    RoundSegment s;
    if (!AsRoundSegment(shape, pose, s)) {
        shape.getAabb(pose, lo, hi);
        return;
    }
    const btVector3 r(s.radius, s.radius, s.radius);
    lo = s.a;
    lo.setMin(s.b);
    hi = s.a;
    hi.setMax(s.b);
    lo -= r;
    hi += r;
}

namespace {

// The exact sweep of a round segment moving by `motion` against the face of a box
// it stays in front of: while every point of the swept segment lies within the face's
// flat part (Bullet rounds a box's edges by its margin), the distance to the box is
// the distance to the face's plane, which changes linearly along the sweep. False
// when the sweep leaves that region (edges and corners go to the general cast).
// Otherwise `hit` is set when the sweep meets the face within `motion`.
bool SweepBoxFace(const RoundSegment& s, const btVector3& motion, const btBoxShape& box, const btTransform& pose,
                  btScalar& fraction, btVector3& normal, btVector3& point, bool& hit) {
    if (box.getLocalScaling() != btVector3(1, 1, 1)) return false;
    const btTransform inv = pose.inverse();
    const btVector3 a = inv(s.a), b = inv(s.b);
    const btVector3 m = pose.getBasis().transpose() * motion;
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    const btVector3 full = box.getHalfExtentsWithMargin();
    const btVector3 mid = (a + b) * 0.5f;
    // The face the segment is in front of: the axis it stands out most along.
    int k = 0;
    btScalar best = -BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i)
        if (const btScalar out = std::abs(mid[i]) - full[i]; out > best) best = out, k = i;
    const btScalar side = mid[k] < 0 ? -1 : 1;
    if (side * a[k] < full[k] || side * b[k] < full[k]) return false;  // a cap centre inside the box
    for (int j = 0; j < 3; ++j) {
        if (j == k) continue;
        const btScalar lo = std::min({a[j], b[j], a[j] + m[j], b[j] + m[j]});
        const btScalar hi = std::max({a[j], b[j], a[j] + m[j], b[j] + m[j]});
        if (lo < -core[j] || hi > core[j]) return false;
    }
    hit = false;
    const btScalar closing = -side * m[k];  // how fast the gap shrinks over the sweep
    if (!(closing > SIMD_EPSILON)) return true;  // parallel or moving away
    const btVector3& nearer = side * a[k] < side * b[k] ? a : b;
    const btScalar gap = side * nearer[k] - full[k] - s.radius;
    const btScalar t = std::max<btScalar>(0, gap / closing);
    if (t > 1) return true;
    btVector3 n(0, 0, 0);
    n[k] = side;
    fraction = t;
    normal = pose.getBasis() * n;
    point = pose(nearer + m * t - n * s.radius);
    hit = true;
    return true;
}

// The exact sweep of a round segment against an endless plane, solid below it as
// Bullet's cast has it: the end lower under the plane's normal meets it first, and a
// shape that starts touching it or under it meets it at once if it moves further in.
// Sets `hit` when the sweep meets the plane within `motion`.
bool SweepPlane(const RoundSegment& s, const btVector3& motion, const btStaticPlaneShape& plane,
                const btTransform& pose, btScalar& fraction, btVector3& normal, btVector3& point, bool& hit) {
    if (plane.getLocalScaling() != btVector3(1, 1, 1)) return false;
    const btVector3 n = pose.getBasis() * plane.getPlaneNormal();
    const btScalar d = plane.getPlaneConstant() + n.dot(pose.getOrigin());
    const btScalar da = n.dot(s.a) - d, db = n.dot(s.b) - d;
    const btVector3& lower = da < db ? s.a : s.b;
    hit = false;
    const btScalar closing = -n.dot(motion);
    if (!(closing > SIMD_EPSILON)) return true;  // along it or away from it
    const btScalar t = std::max<btScalar>(0, (std::min(da, db) - s.radius - plane.getMargin()) / closing);
    if (t > 1) return true;
    const btVector3 at = lower + motion * t;
    fraction = t;
    normal = n;
    point = at - n * (n.dot(at) - d - plane.getMargin());
    hit = true;
    return true;
}

btVector3 ClosestOnSegment(const btVector3& a, const btVector3& b, const btVector3& p) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    if (len2 < SIMD_EPSILON) return a;
    return a + ab * std::clamp<btScalar>((p - a).dot(ab) / len2, 0, 1);
}

// The first t in [0, len] at which a ray from `o` along unit `d` meets a sphere, or
// a negative number.
btScalar RaySphere(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar r) {
    const btVector3 oc = o - centre;
    const btScalar b = oc.dot(d);
    const btScalar h = b * b - (oc.length2() - r * r);
    return h < 0 ? -1 : -b - std::sqrt(h);
}

// The exact sweep of a round segment moving by `motion` against a resting one whose
// segment is parallel to it (two standing characters, or a sphere): the first meets
// the second when its centre line's point, moving, reaches the round segment of the
// summed radii and lengths. False when the two are not parallel (the general cast
// takes them). A sweep that starts in contact or overlapping meets at once if it
// moves further in, and not at all if it moves out, so that two characters pressed
// together can always part.
bool SweepRoundSegments(const RoundSegment& s, const btVector3& motion, const RoundSegment& o, btScalar& fraction,
                        btVector3& normal, btVector3& point, bool& hit) {
    const btVector3 su = s.b - s.a, ou = o.b - o.a;
    const btScalar sl = su.length(), ol = ou.length();
    btVector3 axis(0, 1, 0);
    if (sl > SIMD_EPSILON) axis = su / sl;
    else if (ol > SIMD_EPSILON) axis = ou / ol;
    if (sl > SIMD_EPSILON && ol > SIMD_EPSILON && axis.cross(ou / ol).length2() > 1e-8f) return false;
    // In the frame of the moving segment's centre: the resting one grown by it.
    const btVector3 centre = (o.a + o.b) * 0.5f - (s.a + s.b) * 0.5f;
    const btVector3 half = axis * ((sl + ol) * 0.5f);
    const btVector3 p0 = centre - half, p1 = centre + half;
    const btScalar r = s.radius + o.radius;
    const btVector3 zero(0, 0, 0);
    hit = false;
    const btVector3 nearest = ClosestOnSegment(p0, p1, zero);
    if (nearest.length2() <= r * r) {
        btVector3 n = -nearest;  // from the resting one out to the moving one
        n = n.length2() > SIMD_EPSILON ? n.normalized() : btVector3(0, 1, 0);
        if (motion.dot(n) >= 0) return true;
        fraction = 0;
        normal = n;
        point = (s.a + s.b) * 0.5f - n * s.radius;
        hit = true;
        return true;
    }
    const btScalar len = motion.length();
    if (len < SIMD_EPSILON) return true;
    const btVector3 d = motion / len;
    btScalar best = BT_LARGE_FLOAT;
    // The side: an endless cylinder about the axis, taken where it lies between the ends.
    const btVector3 ba = p1 - p0, oa = zero - p0;
    const btScalar baba = ba.dot(ba), bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa), oaoa = oa.dot(oa);
    const btScalar qa = baba - bard * bard;
    if (qa > SIMD_EPSILON) {
        const btScalar qb = baba * rdoa - baoa * bard;
        const btScalar qc = baba * oaoa - baoa * baoa - r * r * baba;
        const btScalar h = qb * qb - qa * qc;
        if (h >= 0) {
            const btScalar t = (-qb - std::sqrt(h)) / qa;
            const btScalar y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    // The rounded ends.
    for (const btVector3& end : {p0, p1})
        if (const btScalar t = RaySphere(zero, d, end, r); t >= 0 && t < best) best = t;
    if (best > len) return true;
    const btVector3 at = d * best;
    btVector3 n = at - ClosestOnSegment(p0, p1, at);
    n = n.length2() > SIMD_EPSILON ? n.normalized() : -d;
    fraction = best / len;
    normal = n;
    point = (s.a + s.b) * 0.5f + at - n * s.radius;
    hit = true;
    return true;
}

// A round segment's sweep against a triangle mesh, with the hits of Bullet's own cast
// of a convex shape against one (btCollisionWorld::objectQuerySingle): Bullet walks
// the mesh's tree for the triangles under the sweep, and each is solved in closed form
// (TriangleSweep), in the mesh's own space. The few a closed form cannot decide (the
// segment through the triangle at the start) go to Bullet's iterative cast.
class MeshSweepCallback : public btTriangleConvexcastCallback {
public:
    MeshSweepCallback(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                      btCollisionWorld::ConvexResultCallback& result, const btCollisionObject* co,
                      const btTriangleMeshShape& mesh, const btTransform& meshPose, const RoundSegment& local,
                      const btVector3& localMotion)
        : btTriangleConvexcastCallback(shape, from, to, meshPose, mesh.getMargin()),
          result_(result),
          co_(co),
          local_(local),
          motion_(localMotion),
          margin_(mesh.getMargin()) {}

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        TriangleSweepHit h;
        switch (SweepTriangle(local_.a, local_.b, local_.radius + margin_, motion_, triangle,
                              result_.m_closestHitFraction, h)) {
        case TriangleSweepResult::Miss: return;
        case TriangleSweepResult::Hit:
            reportHit(m_triangleToWorld.getBasis() * h.normal, m_triangleToWorld(h.point + h.normal * margin_),
                      h.fraction, partId, triangleIndex);
            return;
        case TriangleSweepResult::Undecided:
            btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
            return;
        }
    }

    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                       int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = partId;
        info.m_triangleIndex = triangleIndex;
        if (fraction > result_.m_closestHitFraction) return fraction;
        btCollisionWorld::LocalConvexResult r(co_, &info, normal, point, fraction);
        return result_.addSingleResult(r, true);
    }

private:
    btCollisionWorld::ConvexResultCallback& result_;
    const btCollisionObject* co_;
    RoundSegment local_;
    btVector3 motion_;
    btScalar margin_;
};

void SweepMesh(const btConvexShape& shape, const RoundSegment& segment, const btTransform& from, const btTransform& to,
               const btCollisionObject& co, const btBvhTriangleMeshShape& mesh, SweepHit& hit) {
    const btTransform& pose = co.getWorldTransform();
    const btTransform toMesh = pose.inverse();
    const btVector3 fromLocal = toMesh * from.getOrigin();
    const btVector3 toLocal = toMesh * to.getOrigin();
    const btTransform turn(toMesh.getBasis() * to.getBasis());
    const RoundSegment local{toMesh * segment.a, toMesh * segment.b, segment.radius};
    MeshSweepCallback callback(&shape, from, to, hit, &co, mesh, pose, local, toLocal - fromLocal);
    callback.m_hitFraction = hit.m_closestHitFraction;
    callback.m_allowedPenetration = 0;
    btVector3 boxLo, boxHi;
    shape.getAabb(turn, boxLo, boxHi);
    // Bullet's walk of the mesh's tree is not marked const, but changes nothing.
    const_cast<btBvhTriangleMeshShape&>(mesh).performConvexcast(&callback, fromLocal, toLocal, boxLo, boxHi);
}

// The triangles of a mesh, in world space, that a region's bounds meet.
struct TriangleGatherer : btTriangleCallback {
    TriangleGatherer(const btTransform& pose, std::vector<GatheredTriangle>& out) : pose(pose), out(out) {}
    void processTriangle(btVector3* t, int part, int index) override {
        GatheredTriangle& g = out.emplace_back();
        for (int i = 0; i < 3; ++i) g.corner[i] = pose(t[i]);
        g.lo = g.hi = g.corner[0];
        for (int i = 1; i < 3; ++i) {
            g.lo.setMin(g.corner[i]);
            g.hi.setMax(g.corner[i]);
        }
        g.part = part;
        g.index = index;
    }
    const btTransform& pose;
    std::vector<GatheredTriangle>& out;
};

// The broadphase's objects whose bounds meet [lo, hi], kept with their exact bounds
// (the broadphase's trees hold enlarged ones).
struct Gatherer : btDbvt::ICollide {
    Gatherer(const QueryFilter& f, btVector3 lo, btVector3 hi, std::vector<ConvexSweepCandidate>& out)
        : filter(f), lo(lo), hi(hi), out(out) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) return;
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (Accepts(filter, co)) out.push_back({co, proxy->m_aabbMin, proxy->m_aabbMax});
    }
    const QueryFilter& filter;
    btVector3 lo, hi;
    std::vector<ConvexSweepCandidate>& out;
};

}  // namespace

void ConvexSweep::gather(btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& start,
                         btScalar reach, const QueryFilter& filter) {
    btVector3 lo, hi;
    ConvexBounds(shape, start, lo, hi);
    const btVector3 grow(reach, reach, reach);
    gatherIn(broadphase, shape, lo - grow, hi + grow, filter);
}

void ConvexSweep::gatherFor(const btCollisionObject& owner, uint64_t generation, const ChangeMap& changes,
                            btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& start,
                            btScalar reach, btScalar extra, const Rigidbody* self) {
    btVector3 lo, hi;
    ConvexBounds(shape, start, lo, hi);
    const btVector3 grow(reach, reach, reach);
    lo -= grow;
    hi += grow;
    if (owner_ == &owner && generation_ == generation && shape_ == &shape && lo_.x() <= lo.x() &&
        lo_.y() <= lo.y() && lo_.z() <= lo.z() && hi.x() <= hi_.x() && hi.y() <= hi_.y() && hi.z() <= hi_.z() &&
        changes.quietSince(gatheredAt_, lo_, hi_, &owner))
        return;
    const btVector3 more(extra, extra, extra);
    QueryFilter everything;
    everything.skip = self;
    everything.triggers = true;
    gatherIn(broadphase, shape, lo - more, hi + more, everything);
    owner_ = &owner;
    generation_ = generation;
    gatheredAt_ = changes.now();
    lo_ = lo - more;
    hi_ = hi + more;
}

void ConvexSweep::gatherAlong(btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& from,
                              const btTransform& to, const QueryFilter& filter) {
    btVector3 lo, hi, lo2, hi2;
    ConvexBounds(shape, from, lo, hi);
    ConvexBounds(shape, to, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    gatherIn(broadphase, shape, lo, hi, filter);
}

void ConvexSweep::gatherIn(btDbvtBroadphase& broadphase, const btConvexShape& shape, btVector3 lo, btVector3 hi,
                           const QueryFilter& filter) {
    shape_ = &shape;
    owner_ = nullptr;
    candidates_.clear();
    Gatherer g(filter, lo, hi, candidates_);
    // Both trees (moving and resting objects), as the broadphase's own box test walks
    // them, with a stack kept from one gather to the next.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& tree : broadphase.m_sets) tree.collideTVNoStackAlloc(tree.m_root, bounds, stack_, g);
    // A sweep's bounds may come out a rounding beyond those it was gathered for.
    const btVector3 slack(btScalar(1e-4), btScalar(1e-4), btScalar(1e-4));
    regionLo_ = lo - slack;
    regionHi_ = hi + slack;
    triangles_.clear();
    const int type = shape.getShapeType();
    if ((type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) ||
        shape.getLocalScaling() != btVector3(1, 1, 1))
        return;
    for (ConvexSweepCandidate& c : candidates_) {
        if (c.co->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        const btTransform& pose = c.co->getWorldTransform();
        btVector3 localLo, localHi;
        btTransformAabb(regionLo_, regionHi_, 0, pose.inverse(), localLo, localHi);
        c.first = static_cast<int>(triangles_.size());
        TriangleGatherer gatherer(pose, triangles_);
        static_cast<const btConcaveShape*>(c.co->getCollisionShape())->processAllTriangles(&gatherer, localLo, localHi);
        c.count = static_cast<int>(triangles_.size()) - c.first;
    }
}

void ConvexSweep::sweep(const btTransform& from, const btTransform& to, SweepHit& hit) const {
    if (!shape_ || candidates_.empty()) return;
    RoundSegment segment;
    const bool round = AsRoundSegment(*shape_, from, segment);
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    // The bounds of the whole sweep (the pose turns not along it).
    btVector3 lo, hi, lo2, hi2;
    if (round) {
        const btVector3 r(segment.radius, segment.radius, segment.radius);
        lo = segment.a;
        lo.setMin(segment.b);
        hi = segment.a;
        hi.setMax(segment.b);
        lo2 = lo + motion;
        hi2 = hi + motion;
        lo.setMin(lo2);
        hi.setMax(hi2);
        lo -= r;
        hi += r;
    } else {
        ConvexBounds(*shape_, from, lo, hi);
        ConvexBounds(*shape_, to, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    // The meshes' triangles gathered serve a sweep that stays in the region gathered.
    const bool within = regionLo_.x() <= lo.x() && regionLo_.y() <= lo.y() && regionLo_.z() <= lo.z() &&
                        hi.x() <= regionHi_.x() && hi.y() <= regionHi_.y() && hi.z() <= regionHi_.z();
    for (const ConvexSweepCandidate& c : candidates_) {
        if (!TestAabbAgainstAabb2(lo, hi, c.lo, c.hi) || !Accepts(hit.filter, c.co)) continue;
        const btCollisionShape* other = c.co->getCollisionShape();
        const btTransform& pose = c.co->getWorldTransform();
        // A closed form that decides the pair (true) keeps its hit, if it met closer.
        btScalar fraction = 0;
        btVector3 normal, point;
        bool met = false;
        const auto decided = [&](bool solved) {
            if (solved && met && fraction < hit.m_closestHitFraction) {
                btCollisionWorld::LocalConvexResult r(c.co, nullptr, normal, point, fraction);
                hit.addSingleResult(r, true);
            }
            return solved;
        };
        if (round && other->getShapeType() == BOX_SHAPE_PROXYTYPE &&
            decided(SweepBoxFace(segment, motion, static_cast<const btBoxShape&>(*other), pose, fraction, normal,
                                 point, met)))
            continue;
        if (round && other->getShapeType() == STATIC_PLANE_PROXYTYPE &&
            decided(SweepPlane(segment, motion, static_cast<const btStaticPlaneShape&>(*other), pose, fraction,
                               normal, point, met)))
            continue;
        RoundSegment resting;
        if (round && other->isConvex() && AsRoundSegment(static_cast<const btConvexShape&>(*other), pose, resting)) {
            if (decided(SweepRoundSegments(segment, motion, resting, fraction, normal, point, met))) continue;
            // At an angle (a character lying down, a tilted prop).
            TriangleSweepHit h;
            const TriangleSweepResult result = SweepSegment(segment.a, segment.b, segment.radius + resting.radius,
                                                            motion, resting.a, resting.b, hit.m_closestHitFraction, h);
            met = result == TriangleSweepResult::Hit;
            fraction = h.fraction;
            normal = h.normal;
            point = h.point + h.normal * resting.radius;
            if (decided(result != TriangleSweepResult::Undecided)) continue;
        }
        if (round && other->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(*other);
            if (c.count < 0 || !within) {
                SweepMesh(*shape_, segment, from, to, *c.co, mesh, hit);
                continue;
            }
            // The triangles gathered, in world space.
            MeshSweepCallback callback(shape_, from, to, hit, c.co, mesh, btTransform::getIdentity(), segment, motion);
            const btVector3 margin(mesh.getMargin(), mesh.getMargin(), mesh.getMargin());
            for (int i = c.first; i < c.first + c.count; ++i) {
                const GatheredTriangle& t = triangles_[i];
                if (!TestAabbAgainstAabb2(lo - margin, hi + margin, t.lo, t.hi)) continue;
                btVector3 corners[3] = {t.corner[0], t.corner[1], t.corner[2]};
                callback.processTriangle(corners, t.part, t.index);
            }
            continue;
        }
        btCollisionWorld::objectQuerySingle(shape_, from, to, c.co, other, c.co->getWorldTransform(), hit, 0);
    }
}

}  // namespace engine
