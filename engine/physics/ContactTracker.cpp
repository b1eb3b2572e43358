#include "engine/physics/ContactTracker.h"

#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsCalls.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {

// A solid pair begins once a point is this close (metres); it then lasts while
// Bullet keeps any point, which it drops beyond its breaking distance.
constexpr float kTouchSlop = 0.005f;

Vec3 VelocityAt(const BodyRecord* rec, const btVector3& point) {
    if (!rec || rec->kind != BodyRecord::Kind::Body) return Vec3(0);
    const btVector3 r = point - rec->co->getWorldTransform().getOrigin();
    return FromBt(rec->preLinear + rec->preAngular.cross(r));
}

}  // namespace

ContactTracker::Pair* ContactTracker::find(const Key& k) {
    // The manifolds come in much the same order every step, and the pairs are kept in
    // the order they began: the pair after the last one found is usually the one.
    if (hint_ < pairs_.size() && pairs_[hint_].alive && pairs_[hint_].key == k) return &pairs_[hint_++];
    auto it = index_.find(k);
    if (it == index_.end()) return nullptr;
    hint_ = it->second + 1;
    return &pairs_[it->second];
}

ContactTracker::Pair& ContactTracker::insert(const Key& k, bool trigger, BodyRecord* a, BodyRecord* b) {
    index_[k] = pairs_.size();
    Pair& p = pairs_.emplace_back();
    p.key = k;
    p.trigger = trigger;
    p.id = nextId_++;
    p.recA = a;
    p.recB = b;
    return p;
}

void ContactTracker::update(btDispatcher& dispatcher) {
    ++update_;
    compact();
    hint_ = 0;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        if (m.getNumContacts() == 0) continue;
        const BodyRecord* r0 = RecordOf(m.getBody0());
        const BodyRecord* r1 = RecordOf(m.getBody1());
        if (!r0 || !r1) continue;
        if (r0->kind == BodyRecord::Kind::Trigger || r1->kind == BodyRecord::Kind::Trigger)
            readTrigger(m);
        else if (!m.getBody0()->isStaticOrKinematicObject() || !m.getBody1()->isStaticOrKinematicObject())
            readSolid(m);  // a dynamic body on one side (Bullet's flags say so without a look-up)
    }
    // Decide every pair's call first, then call: a call may end other pairs.
    queue_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        if (!p.alive) continue;
        if (p.seen != update_) {
            queue_.push_back({Event::End, i, p.id});
            p.alive = false;
            index_.erase(p.key);
            ++dead_;
        } else {
            queue_.push_back({p.fresh ? Event::Begin : Event::Stay, i, p.id});
            p.fresh = false;
        }
    }
    for (const Queued& q : queue_) {
        const Pair& p = pairs_[q.pair];
        if (p.id != q.id) continue;
        if (q.event != Event::End && !p.alive) continue;  // ended by an earlier call
        deliver(p, q.event);
    }
}

void ContactTracker::readSolid(const btPersistentManifold& m) {
    BodyRecord* r0 = RecordOf(m.getBody0());
    BodyRecord* r1 = RecordOf(m.getBody1());
    const Key key = r0 < r1 ? Key{r0, r1} : Key{r1, r0};
    Pair* p = find(key);
    if (!p) {
        bool close = false;
        for (int i = 0; i < m.getNumContacts(); ++i) close |= m.getContactPoint(i).getDistance() < kTouchSlop;
        if (!close) return;
        // Side A is the body Bullet named first when the contact began.
        p = &insert(key, false, r0, r1);
    }
    const bool swap = p->recA != r0;
    if (p->seen != update_) {
        // With neither side awake now nor at the last read, Bullet has not touched the
        // manifold since: the points are those already read.
        const bool calm = !r0->co->isActive() && !r1->co->isActive();
        p->kept = calm && p->calm && !p->fresh && p->seen + 1 == update_;
        p->calm = calm;
        p->seen = update_;
        if (p->kept) return;
        p->points.clear();
        const btManifoldPoint& first = m.getContactPoint(0);
        Collider* c0 = r0->colliderAt(first.m_index0);
        Collider* c1 = r1->colliderAt(first.m_index1);
        p->colA = swap ? c1 : c0;
        p->colB = swap ? c0 : c1;
        if (p->fresh) {
            const btVector3 at = (first.getPositionWorldOnA() + first.getPositionWorldOnB()) * 0.5f;
            const Vec3 v0 = VelocityAt(r0, at) - VelocityAt(r1, at);  // body 0 relative to body 1
            p->relative = swap ? -v0 : v0;
        }
    } else if (p->kept) {
        return;
    }
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& pt = m.getContactPoint(i);
        // Bullet's normal points from body 1 to body 0.
        const Vec3 n = FromBt(pt.m_normalWorldOnB);
        p->points.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), swap ? -n : n,
                             pt.getDistance()});
    }
}

void ContactTracker::readTrigger(const btPersistentManifold& m) {
    BodyRecord* r0 = RecordOf(m.getBody0());
    BodyRecord* r1 = RecordOf(m.getBody1());
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& pt = m.getContactPoint(i);
        Collider* c0 = r0->colliderAt(pt.m_index0);
        Collider* c1 = r1->colliderAt(pt.m_index1);
        if (!c0 || !c1) continue;
        // Bullet keeps points a little apart; only overlapping ones count.
        if (pt.getDistance() >= 0) continue;
        const Key key = c0 < c1 ? Key{c0, c1} : Key{c1, c0};
        Pair* p = find(key);
        if (!p) {
            p = &insert(key, true, r0, r1);
            p->colA = c0;
            p->colB = c1;
        }
        p->seen = update_;
    }
}

void ContactTracker::compact() {
    if (dead_ == 0) return;
    std::erase_if(pairs_, [](const Pair& p) { return !p.alive; });
    index_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) index_[pairs_[i].key] = i;
    dead_ = 0;
}

void ContactTracker::end(Pair& p) {
    p.alive = false;
    index_.erase(p.key);
    ++dead_;
    if (!p.fresh) deliver(p, Event::End);
}

void ContactTracker::dropRecord(const BodyRecord* rec) {
    // Calls may drop further pairs; the list only grows in update().
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].alive && !pairs_[i].trigger && (pairs_[i].recA == rec || pairs_[i].recB == rec)) end(pairs_[i]);
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].alive && pairs_[i].trigger && (pairs_[i].recA == rec || pairs_[i].recB == rec)) end(pairs_[i]);
}

void ContactTracker::dropCollider(const Collider* c) {
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].alive && pairs_[i].trigger && (pairs_[i].colA == c || pairs_[i].colB == c)) end(pairs_[i]);
}

void ContactTracker::refreshColliders(const BodyRecord* rec) {
    auto has = [rec](Collider* c) { return std::find(rec->colliders.begin(), rec->colliders.end(), c) != rec->colliders.end(); };
    for (Pair& p : pairs_) {
        if (!p.alive || p.trigger) continue;
        if (p.recA == rec && !has(p.colA)) p.colA = rec->colliderAt(0);
        if (p.recB == rec && !has(p.colB)) p.colB = rec->colliderAt(0);
    }
}

void ContactTracker::deliver(const Pair& p, Event e) {
    if (e != Event::Stay) trace(p, e == Event::Begin);
    // A side's calls go to its collider's object and, if another, its body's object.
    auto receivers = [](const BodyRecord* rec, Collider* c, SceneObject* out[2]) {
        out[0] = c ? &c->object() : rec->object;
        out[1] = rec->body && &rec->body->object() != out[0] ? &rec->body->object() : nullptr;
    };
    SceneObject* toA[2];
    SceneObject* toB[2];
    receivers(p.recA, p.colA, toA);
    receivers(p.recB, p.colB, toB);
    if (p.trigger) {
        if (e == Event::Stay || !p.colA || !p.colB) return;
        for (SceneObject* o : toA)
            if (o) PhysicsCalls::trigger(*o, e == Event::Begin, *p.colB);
        for (SceneObject* o : toB)
            if (o) PhysicsCalls::trigger(*o, e == Event::Begin, *p.colA);
        return;
    }
    const ContactPhase phase = e == Event::Begin ? ContactPhase::Begin
                               : e == Event::Stay ? ContactPhase::Stay
                                                  : ContactPhase::End;
    const bool withPoints = e != Event::End;
    Contact forA{p.colB, p.recB->body, toB[0], p.colA, {}, p.relative};
    if (withPoints) forA.points = p.points;
    for (SceneObject* o : toA)
        if (o) PhysicsCalls::contact(*o, phase, forA);
    Contact forB{p.colA, p.recA->body, toA[0], p.colB, {}, -p.relative};
    // Calls made from inside these are end calls, which leave this buffer alone.
    if (withPoints) {
        flipped_.clear();
        for (const ContactPoint& cp : p.points) flipped_.push_back({cp.point, -cp.normal, cp.separation});
        forB.points = flipped_;
    }
    for (SceneObject* o : toB)
        if (o) PhysicsCalls::contact(*o, phase, forB);
}

void ContactTracker::trace(const Pair& p, bool begin) const {
    if (!engine_.tracing("contact")) return;
    std::string a = p.colA ? p.colA->object().path() : p.recA->object->path();
    std::string b = p.colB ? p.colB->object().path() : p.recB->object->path();
    if (b < a) std::swap(a, b);  // the same line whichever order Bullet found them in
    Json line = {{"kind", "contact"}, {"op", begin ? "begin" : "end"}, {"a", a}, {"b", b}};
    if (p.trigger) line["trigger"] = true;
    engine_.trace(std::move(line));
}

}  // namespace engine
