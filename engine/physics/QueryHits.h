#pragma once
// What the world's queries share (private to engine/physics): which objects a
// filter lets through, the collider of a hit, and the closest hit of a sweep.
#include "engine/core/SceneObject.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine {

inline bool Accepts(const QueryFilter& f, const btCollisionObject* co) {
    const BodyRecord* r = RecordOf(co);
    if (!r || !r->inWorld) return false;
    if (r->kind == BodyRecord::Kind::Trigger && !f.triggers) return false;
    if (f.skip && r->body == f.skip) return false;
    return (f.layerMask >> (r->object->layer() & 31)) & 1u;
}

// The collider hit, from Bullet's part index (a child of a compound shape).
inline Collider* ColliderOf(const btCollisionObject* co, int part) {
    const BodyRecord* r = RecordOf(co);
    if (!r) return nullptr;
    const bool compound = co->getCollisionShape()->isCompound();
    return r->colliderAt(compound ? part : 0);
}

// The closest hit of a convex sweep among the objects the filter lets through.
struct SweepHit : btCollisionWorld::ConvexResultCallback {
    explicit SweepHit(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        co = r.m_hitCollisionObject;
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        point = r.m_hitPointLocal;
        normal = normalInWorld ? r.m_hitNormalLocal : co->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    QueryFilter filter;
    const btCollisionObject* co = nullptr;
    int part = -1;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
};

}  // namespace engine
