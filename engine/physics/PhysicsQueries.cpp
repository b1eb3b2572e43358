// The queries of a PhysicsWorld: rays, sweeps and overlap tests.
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/QueryHits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriangleSweep.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Expects `normal` in world space. `part` selects the collider within the object, and `body` stays
// null when the object has no record.
RaycastHit MakeHit(const btCollisionObject* co, int part, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    h.normal = glm::normalize(FromBt(normal));
    h.distance = distance;
    h.collider = ColliderOf(co, part);
    const BodyRecord* r = RecordOf(co);
    h.body = r ? r->body : nullptr;
    return h;
}

// Collects ray hits in the order Bullet reports them, which need not be by distance, so callers
// pick the minimum or sort.
struct RayHits : btCollisionWorld::RayResultCallback {
    RayHits(const QueryFilter& f, bool all, btVector3 from, btVector3 to) : filter(f), keepAll(all), from(from), to(to) {}
    // Replaces Bullet's own group and mask test, so the query's filter alone decides.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet may report the normal in the object's own space, in which case it is rotated into
        // the world.
        const btVector3 normal =
            normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Shapes without parts send no shape info, and -1 then stands for "no part".
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({r.m_collisionObject, part, r.m_hitFraction, normal});
        m_collisionObject = r.m_collisionObject;
        if (!keepAll) m_closestHitFraction = r.m_hitFraction;
        // The returned fraction is the cutoff for further hits. After a hit at 0.3, a closest-hit
        // ray returns 0.3 and Bullet can skip anything farther, while a keep-all ray still returns
        // the initial 1, so a hit at 0.7 is reported too.
        return keepAll ? m_closestHitFraction : r.m_hitFraction;
    }
    struct Hit {
        const btCollisionObject* co;
        int part;
        btScalar fraction;
        btVector3 normal;
    };
    QueryFilter filter;
    bool keepAll;
    btVector3 from, to;
    std::vector<Hit> hits;
};

struct OverlapFound : btCollisionWorld::ContactResultCallback {
    explicit OverlapFound(const QueryFilter& f, const btCollisionObject* probe) : filter(f), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points of shapes that are near but still apart. A distance of
        // exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair, so the other object and its part index
        // must be taken from the same side.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(other, probeFirst ? index1 : index0);
        // One pair can yield several points, so each collider is added once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
};

// ---- Rays in closed form ----
// Bullet meets a ray with a box, sphere or capsule by its general convex cast (an
// iterative search per collider, most of the cost of a long ray through a town of box
// colliders); these shapes are solved in closed form here, in the shape's own frame,
// and anything else goes to Bullet. As there, a ray that starts inside a shape passes
// through it. `t` is the fraction along the ray from `f` by `d`.
namespace rays {

struct ShapeHit {
    btScalar t;
    btVector3 normal;  // the shape's own frame
};

// The slabs of a box of half extents `h`.
std::optional<ShapeHit> RayBox(const btVector3& f, const btVector3& d, const btVector3& h) {
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < SIMD_EPSILON) {
            if (std::abs(f[i]) > h[i]) return std::nullopt;
            continue;
        }
        btScalar a = (-h[i] - f[i]) / d[i], b = (h[i] - f[i]) / d[i];
        btScalar facing = -1;  // the face entered: the low one while moving up the axis
        if (a > b) std::swap(a, b), facing = 1;
        if (a > enter) enter = a, axis = i, side = facing;
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    if (axis < 0 || enter < 0 || enter > 1) return std::nullopt;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    return ShapeHit{enter, n};
}

// The first t in [0, 1] at which the ray meets the sphere of `radius` about `c`,
// when it starts outside.
std::optional<btScalar> RaySphere(const btVector3& f, const btVector3& d, const btVector3& c, btScalar radius) {
    if ((f - c).length2() <= radius * radius) return std::nullopt;  // inside: the ray passes through
    const btScalar t = RayEntersSphere(f, d, c, radius);
    if (t == kNoEntry) return std::nullopt;
    return t;
}

// A capsule round the segment from -half to +half along `axis`.
std::optional<ShapeHit> RayCapsule(const btVector3& f, const btVector3& d, int axis, btScalar half, btScalar radius) {
    auto along = [&](const btVector3& p) { return std::clamp(p[axis], -half, half); };
    auto normalAt = [&](btScalar t) {
        btVector3 p = f + d * t, core(0, 0, 0);
        core[axis] = along(p);
        return (p - core).normalized();
    };
    btVector3 fromCore(0, 0, 0);
    fromCore[axis] = along(f);
    if ((f - fromCore).length2() <= radius * radius) return std::nullopt;  // starts inside
    std::optional<btScalar> best;
    // The round side: the ray across the axis meets the cylinder of the radius.
    btVector3 fs = f, ds = d;
    fs[axis] = 0;
    ds[axis] = 0;
    const btScalar a = ds.length2(), b = fs.dot(ds), k = fs.length2() - radius * radius;
    if (a > SIMD_EPSILON && b * b - a * k >= 0) {
        const btScalar t = (-b - std::sqrt(b * b - a * k)) / a;
        if (t >= 0 && t <= 1 && std::abs(f[axis] + d[axis] * t) <= half) best = t;
    }
    if (!best)
        for (btScalar end : {-half, half}) {
            btVector3 c(0, 0, 0);
            c[axis] = end;
            if (auto t = RaySphere(f, d, c, radius); t && (!best || *t < *best)) best = t;
        }
    if (!best) return std::nullopt;
    return ShapeHit{*best, normalAt(*best)};
}

// The closed-form hit of a box, sphere or capsule, in world space; nullopt when the
// ray misses it, and false when the shape is another kind.
bool RayPrimitive(const btCollisionObject& co, const btVector3& from, const btVector3& to, std::optional<ShapeHit>& out) {
    const btCollisionShape* shape = co.getCollisionShape();
    const btTransform& pose = co.getWorldTransform();
    const btVector3 f = pose.invXform(from), d = pose.invXform(to) - f;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            out = RayBox(f, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            if (auto t = RaySphere(f, d, btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius()))
                out = ShapeHit{*t, (f + d * *t).normalized()};
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            out = RayCapsule(f, d, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius());
            break;
        }
        default: return false;
    }
    if (out) out->normal = pose.getBasis() * out->normal;
    return true;
}

// Walks the broadphase along the ray as Bullet's own ray test does, with the closed
// forms above where they apply.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
        : from(from), to(to), cb(cb), fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(co->getBroadphaseHandle())) return true;
        std::optional<ShapeHit> hit;
        if (!RayPrimitive(*co, from, to, hit)) {
            btCollisionWorld::rayTestSingle(fromPose, toPose, co, co->getCollisionShape(), co->getWorldTransform(), cb);
        } else if (hit && hit->t < cb.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(co, nullptr, hit->normal, hit->t);
            cb.addSingleResult(r, true);
        }
        return true;
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& cb;
    btTransform fromPose, toPose;
};

void RayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb) {
    RayWalk walk(from, to, cb);
    broadphase.rayTest(from, to, walk);
}

}  // namespace rays

bool UsableDirection(Vec3 d, float maxDistance, Vec3& unit) {
    const float len = glm::length(d);
    // The negated comparisons also reject NaN. On false `unit` is left unset, so callers must
    // return before using it. Because the direction becomes unit length, a fraction times
    // maxDistance is a true distance: 0.25 of 10 is 2.5.
    if (!(len > 1e-9f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    unit = d / len;
    return true;
}

// A capsule along Y with its caps centred on p1 and p2, and the pose that puts it there.
btTransform CapsulePose(Vec3 p1, Vec3 p2) {
    const Vec3 axis = p2 - p1;
    const float len = glm::length(axis);
    Quat rot(1, 0, 0, 0);
    // Coinciding points have no axis and dividing by their length would give NaN, so the identity
    // rotation stays. The capsule is then a sphere, for which any rotation is right.
    if (len > 1e-6f) rot = glm::rotation(Vec3(0, 1, 0), axis / len);
    return ToBt((p1 + p2) * 0.5f, rot);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter f) const {
    Vec3 dir;
    if (!UsableDirection(direction, maxDistance, dir)) return std::nullopt;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayHits cb(f, false, from, to);
    rays::RayTest(impl_->broadphase, from, to, cb);
    if (cb.hits.empty()) return std::nullopt;
    auto best = std::min_element(cb.hits.begin(), cb.hits.end(),
                                 [](auto& a, auto& b) { return a.fraction < b.fraction; });
    return MakeHit(best->co, best->part, from.lerp(to, best->fraction), best->normal, best->fraction * maxDistance);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter f) const {
    std::vector<RaycastHit> out;
    Vec3 dir;
    if (!UsableDirection(direction, maxDistance, dir)) return out;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayHits cb(f, true, from, to);
    rays::RayTest(impl_->broadphase, from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit hit = MakeHit(h.co, h.part, from.lerp(to, h.fraction), h.normal, h.fraction * maxDistance);
        // One hit per collider: the nearest (a mesh reports each triangle it crosses).
        if (std::none_of(out.begin(), out.end(), [&](auto& o) { return o.collider == hit.collider; }))
            out.push_back(hit);
    }
    return out;
}

// One cast of a convex shape: only the objects under the cast's bounds are tested,
// and a round shape meeting a box's face is solved in closed form.
static std::optional<RaycastHit> Sweep(btDbvtBroadphase& broadphase, ConvexSweep& near, const btConvexShape& shape, const btTransform& start,
                                       Vec3 dir, float maxDistance, const QueryFilter& f) {
    btTransform end = start;
    end.setOrigin(start.getOrigin() + ToBt(dir * maxDistance));
    near.gatherAlong(broadphase, shape, start, end, f);
    SweepHit cb(f);
    near.sweep(start, end, cb);
    if (!cb.co) return std::nullopt;
    return MakeHit(cb.co, cb.part, cb.point, cb.normal, cb.m_closestHitFraction * maxDistance);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   QueryFilter f) const {
    Vec3 dir;
    if (!UsableDirection(direction, maxDistance, dir) || !(radius > 0)) return std::nullopt;
    btSphereShape shape(radius);
    return Sweep(impl_->broadphase, impl_->querySweep, shape, ToBt(origin, Quat(1, 0, 0, 0)), dir, maxDistance, f);
}

std::optional<RaycastHit> PhysicsWorld::capsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, float maxDistance,
                                                    QueryFilter f) const {
    Vec3 dir;
    if (!UsableDirection(direction, maxDistance, dir) || !(radius > 0)) return std::nullopt;
    btCapsuleShape shape(radius, glm::length(p2 - p1));
    return Sweep(impl_->broadphase, impl_->querySweep, shape, CapsulePose(p1, p2), dir, maxDistance, f);
}

static std::vector<Collider*> Overlap(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose,
                                      const QueryFilter& f) {
    // The probe is a temporary that is never added to the world. Its address lets the callback
    // tell it from the object it touches.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapFound cb(f, &probe);
    world.contactTest(&probe, cb);
    return cb.found;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, QueryFilter f) const {
    if (!(radius > 0)) return {};
    btSphereShape shape(radius);
    return Overlap(impl_->world, shape, ToBt(center, Quat(1, 0, 0, 0)), f);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, QueryFilter f) const {
    // Every half extent must be positive. A zero, negative or NaN value on one axis gives an empty
    // result.
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
    // Bullet takes half extents as well, so (1, 2, 3) makes a box of 2 by 4 by 6.
    btBoxShape shape(ToBt(halfExtents));
    return Overlap(impl_->world, shape, ToBt(center, rotation), f);
}

std::vector<Collider*> PhysicsWorld::overlapCapsule(Vec3 p1, Vec3 p2, float radius, QueryFilter f) const {
    if (!(radius > 0)) return {};
    // Equal points are allowed: the height becomes 0 and the test acts as a sphere of this radius.
    btCapsuleShape shape(radius, glm::length(p2 - p1));
    return Overlap(impl_->world, shape, CapsulePose(p1, p2), f);
}

}  // namespace engine
