// Moving a character: sweep and slide of a kinematic body's convex shape.
#include "engine/physics/CharacterMove.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexSweep.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/QueryHits.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr btScalar kShortest = 1e-6f;  // metres; a shorter remainder ends the move

// Where the sweep and slide has got to.
struct Slide {
    btVector3 pos;
    btVector3 remaining;
    btVector3 lastNormal{0, 0, 0};
    bool slid = false;  // lastNormal is set
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What is left of the move after meeting a surface of normal n: the part into the
// surface goes. On a wall the rest may not climb: a slide that would go up becomes a
// level one. After a second surface the move follows the crease between the two, so
// it cannot be pushed back into the first one.
void Redirect(Slide& s, btVector3 n, bool wall) {
    const btVector3 before = s.remaining;
    s.remaining -= n * std::min<btScalar>(0, s.remaining.dot(n));
    if (wall && n.y() > 0 && s.remaining.y() > 0) {
        const btVector3 flat(n.x(), 0, n.z());
        if (flat.length2() > 1e-8f) {
            n = flat.normalized();
            s.remaining = btVector3(before.x(), 0, before.z());
            s.remaining -= n * std::min<btScalar>(0, s.remaining.dot(n));
        }
    }
    if (s.slid && s.remaining.dot(s.lastNormal) < -kShortest) {
        const btVector3 crease = s.lastNormal.cross(n);
        const btScalar len = crease.length();
        s.remaining = len > 1e-4f ? crease / len * s.remaining.dot(crease / len) : btVector3(0, 0, 0);
    }
    s.lastNormal = n;
    s.slid = true;
}

// How far a character's broadphase bounds look ahead: this many moves like the last
// one, but never more than kLookAheadMost metres (a character put somewhere far away
// is not given bounds as long as the jump).
constexpr btScalar kLookAheadSteps = 6;
constexpr btScalar kLookAheadMost = 1;

// How much further than its move a character's gather looks, so that it holds for
// the next several moves.
constexpr btScalar kGatherAhead = 0.5f;

// Gives the broadphase a body's new bounds after a move. The broadphase re-files an
// object in its tree (and looks for new pairs) whenever its bounds leave the slightly
// enlarged ones it was filed with, which for a walking character is every step.
// Filed with bounds grown along its motion, a character goes several steps before
// the next re-filing; the bounds it keeps are the exact ones all the same.
void FileInBroadphase(btDbvtBroadphase& broadphase, btDispatcher& dispatcher, ChangeMap& changes,
                      btCollisionObject& co, const btVector3& motion) {
    btVector3 lo, hi;
    ConvexBounds(*static_cast<const btConvexShape*>(co.getCollisionShape()), co.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    auto* proxy = static_cast<btDbvtProxy*>(co.getBroadphaseHandle());
    if (!proxy) return;
    btVector3 changedLo = proxy->m_aabbMin, changedHi = proxy->m_aabbMax;
    changedLo.setMin(lo);
    changedHi.setMax(hi);
    changes.mark(changedLo, changedHi, &co);
    if (!proxy->leaf || !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
        btVector3 ahead = motion * kLookAheadSteps;
        if (const btScalar len = ahead.length(); len > kLookAheadMost) ahead *= kLookAheadMost / len;
        btVector3 fatLo = lo, fatHi = hi;
        fatLo.setMin(lo + ahead);
        fatHi.setMax(hi + ahead);
        broadphase.setAabb(proxy, fatLo, fatHi, &dispatcher);
    }
    broadphase.setAabb(proxy, lo, hi, &dispatcher);
}

}  // namespace

CharacterMoveResult PhysicsWorld::moveCharacter(Rigidbody& body, Vec3 motion, const CharacterMove& how) {
    CharacterMoveResult out;
    SceneObject& object = body.object();
    out.position = object.position();
    BodyRecord* r = body.rec_.get();
    if (!r || !r->inWorld || r->world != this) {
        body.reportError("cannot move as a character: the body is not in this physics world");
        return out;
    }
    const btCollisionShape* shape = r->co->getCollisionShape();
    if (!body.isKinematic() || !shape->isConvex()) {
        body.reportError("cannot move as a character: it needs a kinematic body with one convex collider");
        return out;
    }
    if (!Finite(motion)) {
        body.reportError("cannot move as a character: the motion is not finite");
        return out;
    }
    const auto& convex = *static_cast<const btConvexShape*>(shape);
    const Quat rot = object.rotation();
    btTransform from = Impl::PoseOf(*r, out.position, rot);  // also after an outside move
    btTransform to = from;
    const float floorCos = std::cos(glm::radians(std::clamp(how.slopeLimit, 0.0f, 90.0f)));
    QueryFilter filter;
    filter.layerMask = how.layerMask & impl_->layerMatrix[object.layer() & 31];
    filter.skip = &body;

    // Everything the move can reach: projections only shorten it, and each surface
    // met adds at most the skin.
    const int sweeps = 1 + std::max(0, how.maxSlides);
    const btScalar skin = std::max(0.0f, how.skin);
    ConvexSweep& near = impl_->characterSweeps[r->co.get()];
    near.gatherFor(*r->co, impl_->generation, impl_->world.changes, impl_->broadphase, convex, from,
                   glm::length(motion) + sweeps * skin, std::max(kGatherAhead, how.reach), &body);

    const btVector3 start = from.getOrigin();
    Slide s{start, ToBt(motion)};
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        const btScalar len = s.remaining.length();
        if (len < kShortest) break;
        const btVector3 dir = s.remaining / len;
        from.setOrigin(s.pos);
        to.setOrigin(s.pos + s.remaining);
        SweepHit hit(filter);
        near.sweep(from, to, hit);
        if (!hit.co) {
            s.pos += s.remaining;
            break;
        }
        const btVector3 n = hit.normal.normalized();
        // Stop `skin` short of the surface, measured along its normal, as far as the
        // way travelled allows.
        const btScalar toHit = hit.m_closestHitFraction * len;
        const btScalar approach = -dir.dot(n);
        const btScalar back = approach > kShortest ? std::min(toHit, skin / approach) : 0;
        s.pos += dir * (toHit - back);
        s.remaining -= dir * (toHit - back);
        ++out.hits;
        out.lastHit = ColliderOf(hit.co, hit.part);
        const bool floor = n.y() >= floorCos;
        if (floor) {
            out.grounded = true;
            out.groundNormal = FromBt(n);
        }
        Redirect(s, n, !floor);
        // What the backing off could not give is made up by moving out along the
        // normal, swept like the rest. A character left closer than the sweep's own
        // tolerance would otherwise be stopped by every later, nearly tangential move.
        s.remaining += n * (skin - back * approach);
    }

    btTransform end = from;
    end.setOrigin(s.pos);
    // Only the pose: from the old one to this, the step gives the kinematic body the
    // velocity of the move.
    r->co->setWorldTransform(end);
    FileInBroadphase(impl_->broadphase, impl_->dispatcher, impl_->world.changes, *r->co, s.pos - start);
    r->filedPose = end;
    r->filed = true;
    object.setPosition(FromBt(s.pos) - rot * r->offset);
    r->syncedPos = object.position();
    r->syncedRot = rot;
    out.moved = r->syncedPos - out.position;
    out.position = r->syncedPos;
    return out;
}

}  // namespace engine
