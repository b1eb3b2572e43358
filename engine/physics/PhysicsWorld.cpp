/*
 * Keeps a scene's rigid bodies and colliders mirrored in a Bullet world and steps that world. Each
 * body, static collider or trigger has a BodyRecord, which joins a scene object to its Bullet
 * object and remembers the last pose both sides agreed on. Component events build or rebuild
 * records: a body takes in the solid colliders under it as one shape, while triggers and bodiless
 * colliders get records of their own. A step copies moved objects into Bullet, simulates, writes
 * awake dynamic bodies back, then updates the contacts. Detaching takes a record out for a
 * rebuild, while retiring it also drops its contacts and its world.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <chrono>

namespace engine {

// The kind is checked first because a trigger's record also names the body that carries it, and
// would otherwise pass for a dynamic body.
bool BodyRecord::dynamic() const { return kind == Kind::Body && body && !body->isKinematic(); }

// Null when the hit has no collider, so callers must check it.
SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

// ---- Broadphase filter ----

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept each other. Two static colliders stop here: their group is
    // kGroupStatic, but their mask holds just kGroupBody and kGroupBodyTrigger.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const BodyRecord* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BodyRecord* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // An object without a record has no layer or kind to look at, so the groups alone decide.
    if (!a || !b) return true;
    // The null test matters: two records without a body would otherwise compare equal and be
    // filtered out as one body.
    if (a->body && a->body == b->body) return false;  // a body and its own triggers
    // Solid pairs need a dynamic side: kinematic and static solids never push.
    if (a->kind != BodyRecord::Kind::Trigger && b->kind != BodyRecord::Kind::Trigger && !a->dynamic() &&
        !b->dynamic())
        return false;
    return impl->layersCollide(a->object->layer(), b->object->layer());
}

// Decides once per step whether there is anything to solve: a constraint, or a body that is
// neither static nor kinematic. Bullet's non-static list also holds kinematic bodies, hence the
// test of each one. One kinematic lift among 200 static boxes gives false. The flag must be set
// before the base call, which runs the two overrides below.
void DynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
    solving_ = getNumConstraints() > 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !solving_; ++i)
        solving_ = !m_nonStaticRigidBodies[i]->isStaticOrKinematicObject();
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
}

// Without a dynamic body every object's island is none (kinematic and static ones
// never join one) and no sleeping body can be woken; the first step with one builds
// them all again.
void DynamicsWorld::calculateSimulationIslands() {
    if (solving_) btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    // Skipping the solver leaves collision detection alone, so contact points are still found for
    // triggers and kinematic bodies.
    if (solving_) btDiscreteDynamicsWorld::solveConstraints(info);
}

// Gives kinematic bodies the velocity of their last move, so that they push what they touch. The
// interpolation transform holds the pose of the previous step. A body that moved 0.1 along y in a
// step of 0.02 s gets a velocity of 5 along y.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // The velocity is a distance divided by the step, so a zero step has no answer.
    if (timeStep == 0) return;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || !body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        const btTransform& now = body->getWorldTransform();
        const btTransform& before = body->getInterpolationWorldTransform();
        // Bullet's own routine is needed when a motion state supplies the pose or when the body
        // turned. A pure move, or no move, takes the shorter way below with a spin of zero.
        if (body->getMotionState() || !(now.getBasis() == before.getBasis())) {
            body->saveKinematicState(timeStep);
            continue;
        }
        const btVector3 linear = (now.getOrigin() - before.getOrigin()) / timeStep;
        body->setLinearVelocity(linear);
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationLinearVelocity(linear);
        body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        // The present pose becomes the one to compare with next time. Without this a lift that has
        // stopped would keep its old velocity.
        body->setInterpolationWorldTransform(now);
    }
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* co = m_collisionObjects[i];
        // Static colliders are held in ISLAND_SLEEPING, so they are passed over here;
        // syncTransforms refiles them when their object moves.
        if (!m_forceUpdateAllAabbs && !co->isActive()) continue;
        if (BodyRecord* r = RecordOf(co); r && r->filed) {
            if (co->getWorldTransform() == r->filedPose) continue;
            r->filed = false;
        }
        refile(*co);
    }
}

// Updates one object's bounds in the broadphase and marks the space it left as well as the space
// it entered. Leaving Bullet's margin aside, a box going from x 0..1 to x 4..5 marks 0..5.
void DynamicsWorld::refile(btCollisionObject& co) {
    const btBroadphaseProxy* proxy = co.getBroadphaseHandle();
    // An object that is not in the broadphase has no bounds to update.
    if (!proxy) return;
    // Copied by value, because updateSingleAabb overwrites the proxy's bounds and the old ones
    // would be lost.
    btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
    updateSingleAabb(&co);
    lo.setMin(proxy->m_aabbMin);
    hi.setMax(proxy->m_aabbMax);
    changes.mark(lo, hi, &co);
}

PhysicsWorld::Impl::Impl(Engine& e)
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), contacts(e) {
    // The filter reads the layer matrix through this pointer, so it is set before Bullet is given
    // the filter.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only moving objects get new bounds each step; moved static ones are updated
    // one by one.
    world.setForceUpdateAllAabbs(false);
    // All bits set: each layer collides with each other one until setLayersCollide clears a pair.
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), 0xFFFFFFFFu);
}

// Row a, bit b. The masks keep the index and the shift in range by wrapping, so layer 33 is read
// as layer 1.
bool PhysicsWorld::Impl::layersCollide(int a, int b) const { return (layerMatrix[a & 31] >> (b & 31)) & 1u; }

// ---- World ----

PhysicsWorld::PhysicsWorld(Engine& engine, Scene& scene)
    : engine_(&engine), scene_(&scene), impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty by now (the scene's objects left first); never leave a record
    // pointing at a world that is gone.
    for (BodyRecord* r : std::vector<BodyRecord*>(impl_->records)) impl_->detach(*r);
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->world.setGravity(ToBt(g));
    // Trigger records can name a body too, so the kind check keeps a body's settings from being
    // applied again for each of its triggers. This comes after Bullet's setGravity, which itself
    // writes to awake bodies and could overwrite them.
    for (BodyRecord* r : impl_->records)
        if (r->body && r->kind == BodyRecord::Kind::Body) r->body->applySettings();
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        engine_->log().errorf("physics: layers {} and {}: expected layers from 0 to 31", a, b);
        return;
    }
    // The pair is written in both rows, which keeps the matrix symmetric whichever layer is asked
    // first. Turning off layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    const uint32_t bitB = 1u << b, bitA = 1u << a;
    impl_->layerMatrix[a] = collide ? impl_->layerMatrix[a] | bitB : impl_->layerMatrix[a] & ~bitB;
    impl_->layerMatrix[b] = collide ? impl_->layerMatrix[b] | bitA : impl_->layerMatrix[b] & ~bitA;
}

bool PhysicsWorld::layersCollide(int a, int b) const { return impl_->layersCollide(a, b); }

// Counts records in the world, so static colliders and triggers are included along with bodies.
size_t PhysicsWorld::bodyCount() const { return impl_->records.size(); }
size_t PhysicsWorld::contactCount() const { return impl_->contacts.count(); }

// ---- Records in and out of Bullet ----

void PhysicsWorld::Impl::attach(BodyRecord& r, PhysicsWorld& owner) {
    // A record already in a world is left as it is; moving it to another world takes a detach
    // first.
    if (r.inWorld) return;
    r.world = &owner;
    r.inWorld = true;
    r.filed = false;
    ++generation;
    // Set before the object is added, because the broadphase may ask the pair filter during the
    // add, and the filter needs the record.
    r.co->setUserPointer(&r);
    if (btRigidBody* rb = r.rigid())
        world.addRigidBody(rb, r.group, r.mask);
    else
        world.addCollisionObject(r.co.get(), r.group, r.mask);
    // The record remembers its own slot, so that detach can remove it without a search.
    r.index = records.size();
    records.push_back(&r);
    if (r.rigid()) {
        r.bodyIndex = bodies.size();
        bodies.push_back(&r);
    }
}

// Takes a record out of Bullet but keeps its contacts and its world pointer, so a rebuild can
// attach it again without ending what it touches. Use retire when it leaves for good.
void PhysicsWorld::Impl::detach(BodyRecord& r) {
    if (!r.inWorld) return;
    if (btRigidBody* rb = r.rigid())
        world.removeRigidBody(rb);
    else
        world.removeCollisionObject(r.co.get());
    // The last record fills the gap: removing B from A, B, C, D leaves A, D, C, with D's index now
    // 1. When r is itself the last, it is written over itself and popped. The order of the list is
    // therefore not stable.
    records[r.index] = records.back();
    records[r.index]->index = r.index;
    records.pop_back();
    if (r.rigid()) {
        bodies[r.bodyIndex] = bodies.back();
        bodies[r.bodyIndex]->bodyIndex = r.bodyIndex;
        bodies.pop_back();
    }
    r.inWorld = false;
    // The map is keyed by the Bullet object's address, so the entry must not outlast the object's
    // time in the world.
    characterSweeps.erase(r.co.get());
    ++generation;
}

void PhysicsWorld::Impl::retire(BodyRecord& r) {
    detach(r);
    contacts.dropRecord(&r);
    r.world = nullptr;
}

// The object's pose as Bullet's origin and rotation.
btTransform PhysicsWorld::Impl::PoseOf(const BodyRecord& r, Vec3 pos, Quat rot) {
    // Bullet's origin is the centre of mass, not the object's own origin. The offset is already
    // scaled and turns with the object: an offset of (0, 1, 0) under a quarter turn about z
    // becomes (-1, 0, 0). writeBack undoes this.
    return ToBt(pos + rot * r.offset, rot);
}

void PhysicsWorld::Impl::placeAtObject(BodyRecord& r) {
    // Remembering pose and change count here makes the next syncTransforms see nothing new.
    r.syncedPos = r.object->position();
    r.syncedRot = r.object->rotation();
    r.syncedChanges = r.object->placeChanges();
    const btTransform t = PoseOf(r, r.syncedPos, r.syncedRot);
    r.co->setWorldTransform(t);
    // Setting the interpolation pose too makes this a placement, not a move: no velocity is
    // derived from the jump.
    r.co->setInterpolationWorldTransform(t);
}

// ---- Shapes ----

namespace {

// Sizes must be positive even on a mirrored object, while centres keep the sign. With scale -2 on
// x, a shape is built twice as wide, and a centre at 0.5 lands at -1.
Vec3 AbsScale(const SceneObject& o) { return glm::abs(o.lossyScale()); }

// The shape of one collider, or nullptr (with the reason in the log).
std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c) {
    auto shape = c.makeShape(AbsScale(c.object()));
    if (!shape) c.reportError("has no usable shape; left out");
    return shape;
}

}  // namespace

// Solid colliders that are part of body `b` (on its object and on descendants
// without a body of their own), and its triggers.
void PhysicsWorld::Impl::gather(Rigidbody& b, std::vector<Collider*>& solids, std::vector<Collider*>& triggers) {
    auto visit = [&](auto& self, SceneObject& o) -> void {
        // A descendant with a Rigidbody ends the walk down that branch, even if that body is
        // disabled. OwnerOf agrees, since it stops at the nearest body.
        if (&o != &b.object() && o.get<Rigidbody>()) return;
        for (Collider* c : o.getAll<Collider>()) {
            if (!c->live_) continue;
            (c->isTrigger() ? triggers : solids).push_back(c);
        }
        for (size_t i = 0; i < o.childCount(); ++i)
            if (o.child(i)->activeInTree()) self(self, *o.child(i));
    };
    visit(visit, b.object());
}

void PhysicsWorld::Impl::buildBodyShape(BodyRecord& r, Rigidbody& b, std::vector<Collider*>& solids) {
    // Plane and mesh shapes cannot move.
    std::erase_if(solids, [&](Collider* c) {
        // Erased from the caller's list as well, so bodyRebuild must claim the colliders before
        // this call.
        if (c->kind() != ShapeKind::Plane && c->kind() != ShapeKind::Mesh) return false;
        c->reportError("cannot be part of a body (static only); left out");
        return true;
    });
    r.shapes.clear();
    r.colliders.clear();
    SceneObject& o = b.object();
    const Vec3 scale = o.lossyScale();
    // The short way needs the collider on the body's own object, with no turn or shift between
    // them, and no centre of mass set by hand, since the shape's centre takes that role.
    if (solids.size() == 1 && &solids[0]->object() == &o && !b.centerOfMass_.value) {
        // One shape on the body's own object: the shape's centre is the centre of mass.
        if (auto shape = ShapeOf(*solids[0])) {
            r.offset = scale * solids[0]->center();
            r.colliders.push_back(solids[0]);
            r.shapes.push_back(std::move(shape));
            return;
        }
        // The failure is already in the log. Emptying the list keeps the loop below from trying
        // and reporting it again, and the body ends up with an empty compound.
        solids.clear();
    }
    r.offset = b.centerOfMass_.value ? scale * *b.centerOfMass_.value : Vec3(0);
    const Vec3 origin = o.position() + o.rotation() * r.offset;
    const Quat inv = glm::inverse(o.rotation());
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (Collider* c : solids) {
        auto shape = ShapeOf(*c);
        if (!shape) continue;
        const SceneObject& co = c->object();
        const Vec3 centre = co.position() + co.rotation() * (co.lossyScale() * c->center());
        // The child's pose is given relative to the centre of mass, in the body's frame. For an
        // unturned object at (10, 0, 0) with offset (0, 1, 0), a collider centred at (10, 3, 0)
        // becomes a child at (0, 2, 0).
        compound->addChildShape(ToBt(inv * (centre - origin), inv * co.rotation()), shape.get());
        r.colliders.push_back(c);
        // Pushed together with its collider, so a child's index in the compound is also its index
        // in r.colliders. The compound does not own its children; the record keeps them alive.
        r.shapes.push_back(std::move(shape));
    }
    // The compound goes last because bodyRebuild takes the last shape as the body's shape.
    r.shapes.push_back(std::move(compound));
}

void PhysicsWorld::Impl::buildSingleShape(BodyRecord& r, Collider& c) {
    r.shapes.clear();
    r.colliders.clear();
    auto shape = ShapeOf(c);
    // Leaves shapes and colliders empty, which is how colliderRebuild knows that there is nothing
    // to attach.
    if (!shape) return;
    r.offset = c.object().lossyScale() * c.center();
    r.colliders.push_back(&c);
    r.shapes.push_back(std::move(shape));
}

// ---- Components coming and going ----

PhysicsWorld& PhysicsWorld::Impl::worldFor(Engine& e, const SceneObject& o) { return e.service<Physics>().worldOf(o); }

void PhysicsWorld::bodyEnabled(Rigidbody& b) {
    ++impl_->generation;
    // The record outlives a disable, so enabling the body again reuses it and its Bullet object.
    if (!b.rec_) {
        b.rec_ = std::make_unique<BodyRecord>();
        b.rec_->kind = BodyRecord::Kind::Body;
        b.rec_->body = &b;
        b.rec_->object = &b.object();
        b.rec_->group = kGroupBody;
        b.rec_->mask = kGroupStatic | kGroupBody | kGroupTrigger | kGroupBodyTrigger;
    }
    b.rec_->world = this;
    bodyRebuild(b);
}

void PhysicsWorld::bodyRebuild(Rigidbody& b) {
    ++impl_->generation;
    BodyRecord& r = *b.rec_;
    // The velocities live in Bullet while the body is in the world. They are saved before the
    // detach and given back after the attach, so adding a collider does not stop a moving body.
    if (r.inWorld) {
        b.velocity_ = FromBt(r.rigid()->getLinearVelocity());
        b.angularVelocity_ = FromBt(r.rigid()->getAngularVelocity());
        impl_->detach(r);
    }
    std::vector<Collider*> solids, triggers;
    impl_->gather(b, solids, triggers);
    // Triggers that no longer move with this body stop overlapping.
    for (Collider* t : std::vector<Collider*>(b.triggers_))
        if (std::find(triggers.begin(), triggers.end(), t) == triggers.end() && t->own_) {
            impl_->contacts.dropCollider(t);
            impl_->retire(*t->own_);
        }
    b.triggers_ = triggers;
    // Colliders that were static until this body came take part in it now.
    for (Collider* c : solids) {
        // The collider's own static record has to go, or the same shape would be in the world
        // twice and the body would collide with it.
        if (c->own_ && c->own_->inWorld) {
            impl_->contacts.dropCollider(c);
            impl_->retire(*c->own_);
        }
        c->owner_ = &b;
    }
    impl_->buildBodyShape(r, b, solids);
    btCollisionShape* shape = r.shapes.empty() ? nullptr : r.shapes.back().get();
    if (!shape) {
        r.shapes.push_back(std::make_unique<btEmptyShape>());
        shape = r.shapes.back().get();
    }
    if (!r.co) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        r.co = std::make_unique<btRigidBody>(info);
    } else {
        r.co->setCollisionShape(shape);
    }
    impl_->placeAtObject(r);
    // Must come before attach, because Bullet sorts a body into static or non-static when it is
    // added.
    b.applySettings();
    impl_->attach(r, *this);
    r.rigid()->setLinearVelocity(b.isKinematic() ? btVector3(0, 0, 0) : ToBt(b.velocity_));
    r.rigid()->setAngularVelocity(b.isKinematic() ? btVector3(0, 0, 0) : ToBt(b.angularVelocity_));
    r.rigid()->activate(true);
    impl_->contacts.refreshColliders(&r);
    // Triggers come last: their owner is set first, since colliderRebuild chooses group, mask and
    // the kinematic flag by it.
    for (Collider* t : triggers) {
        t->owner_ = &b;
        colliderRebuild(*t);
    }
}

void PhysicsWorld::bodyDisabled(Rigidbody& b) {
    ++impl_->generation;
    if (!b.rec_ || !b.rec_->inWorld) return;
    BodyRecord& r = *b.rec_;
    // Kept in the component, so a body enabled again goes on with the velocity it had.
    b.velocity_ = FromBt(r.rigid()->getLinearVelocity());
    b.angularVelocity_ = FromBt(r.rigid()->getAngularVelocity());
    for (Collider* c : r.colliders) impl_->contacts.dropCollider(c);
    impl_->retire(r);
    // A copy, because the record's list is cleared before the colliders are enabled again below.
    std::vector<Collider*> left = r.colliders;
    left.insert(left.end(), b.triggers_.begin(), b.triggers_.end());
    b.triggers_.clear();
    r.colliders.clear();
    for (Collider* c : left) {
        if (c->own_ && c->own_->inWorld) {
            impl_->contacts.dropCollider(c);
            impl_->retire(*c->own_);
        }
        c->owner_ = nullptr;
        // A collider whose object stays active goes on as static (or under another body).
        if (c->live_ && c->isActiveAndEnabled()) Impl::worldFor(*engine_, c->object()).colliderEnabled(*c);
    }
}

namespace {

// The nearest enabled body of an active object up from the collider's object.
Rigidbody* OwnerOf(Collider& c) {
    for (SceneObject* o = &c.object(); o; o = o->parent())
        if (Rigidbody* b = o->get<Rigidbody>()) return b->isActiveAndEnabled() ? b : nullptr;
    return nullptr;
}

}  // namespace

void PhysicsWorld::colliderEnabled(Collider& c) {
    ++impl_->generation;
    // Set before any rebuild, since gather skips colliders that are not live.
    c.live_ = true;
    Rigidbody* owner = OwnerOf(c);
    c.owner_ = owner;
    if (owner) {
        // Part of a body: the body takes it in when it is (or comes) in the world.
        if (owner->rec_ && owner->rec_->inWorld) owner->rec_->world->bodyRebuild(*owner);
        return;
    }
    colliderRebuild(c);
}

void PhysicsWorld::colliderRebuild(Collider& c) {
    ++impl_->generation;
    if (!c.own_) c.own_ = std::make_unique<BodyRecord>();
    BodyRecord& r = *c.own_;
    // Detached through the record's own world, which need not be this one.
    if (r.inWorld) r.world->impl_->detach(r);
    Rigidbody* owner = c.owner_;
    r.object = &c.object();
    r.body = owner;
    if (c.isTrigger()) {
        r.kind = BodyRecord::Kind::Trigger;
        r.group = owner ? kGroupBodyTrigger : kGroupTrigger;
        // A trigger on a body also notices static colliders and fixed triggers. A fixed one
        // watches just for bodies and the triggers they carry, so fixed scenery makes no pairs
        // with it.
        r.mask = owner ? (kGroupStatic | kGroupBody | kGroupTrigger | kGroupBodyTrigger) : (kGroupBody | kGroupBodyTrigger);
    } else {
        r.kind = BodyRecord::Kind::Static;
        r.group = kGroupStatic;
        r.mask = kGroupBody | kGroupBodyTrigger;
    }
    impl_->buildSingleShape(r, c);
    // Without a shape the record stays out of the world; an earlier version of it was detached
    // above.
    if (r.shapes.empty()) return;
    if (!r.co) r.co = std::make_unique<btCollisionObject>();
    r.co->setCollisionShape(r.shapes.back().get());
    // The old role is cleared first, because the Bullet object is reused when a collider turns
    // into a trigger or changes owner.
    int flags = r.co->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    r.co->setCollisionFlags(flags);
    r.co->setFriction(c.friction());
    r.co->setRestitution(c.bounciness());
    // A trigger carried by a body is checked every step; a static object only against
    // bodies that are awake (as Bullet treats static bodies), so sleeping bodies on
    // the ground cost nothing.
    r.co->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    impl_->placeAtObject(r);
    impl_->attach(r, *this);
}

void PhysicsWorld::colliderDisabled(Collider& c) {
    ++impl_->generation;
    // Cleared first, so that the body's rebuild at the end no longer gathers this collider.
    c.live_ = false;
    if (c.own_ && c.own_->world) {
        c.own_->world->impl_->contacts.dropCollider(&c);
        c.own_->world->impl_->retire(*c.own_);
    }
    Rigidbody* owner = c.owner_;
    c.owner_ = nullptr;
    if (owner && owner->rec_ && owner->rec_->inWorld) {
        // A solid collider's contacts are held under the body's record, so they are dropped in the
        // body's world before the shape is rebuilt without it.
        owner->rec_->world->impl_->contacts.dropCollider(&c);
        owner->rec_->world->bodyRebuild(*owner);
    }
}

void PhysicsWorld::colliderChanged(Collider& c) {
    ++impl_->generation;
    if (!c.live_) return;
    Rigidbody* owner = c.owner_;
    if (owner && owner->rec_ && owner->rec_->inWorld) {
        owner->rec_->world->bodyRebuild(*owner);
        return;
    }
    // A static collider that turns into a trigger (or back) ends what it touched.
    if (c.own_ && c.own_->world && (c.own_->kind == BodyRecord::Kind::Trigger) != c.isTrigger()) {
        c.own_->world->impl_->contacts.dropCollider(&c);
        c.own_->world->impl_->retire(*c.own_);
    }
    colliderRebuild(c);
}

// ---- Stepping ----

void PhysicsWorld::syncTransforms() {
    std::vector<BodyRecord*> moved;  // to another scene's world
    for (BodyRecord* r : impl_->records) {
        const SceneObject& o = *r->object;
        if (o.placeChanges() == r->syncedChanges) continue;  // most objects, most steps
        if (&o.scene() != scene_) {
            // Put off until after the loop, since migrating detaches records and would reorder the
            // list being walked.
            moved.push_back(r);
            continue;
        }
        const Vec3 pos = o.position();
        const Quat rot = o.rotation();
        r->syncedChanges = o.placeChanges();
        // The change count can rise while the world pose stays the same; waking the body for that
        // would be wasted work.
        if (pos == r->syncedPos && rot == r->syncedRot) continue;
        r->syncedPos = pos;
        r->syncedRot = rot;
        const btTransform t = Impl::PoseOf(*r, pos, rot);
        r->co->setWorldTransform(t);
        // A kinematic body or trigger carried along gets the velocity of the move;
        // anything else is placed there.
        if (!r->body || r->dynamic()) r->co->setInterpolationWorldTransform(t);
        // Bullet does not simulate a sleeping body, so one moved into the air would otherwise hang
        // there.
        if (r->dynamic()) r->co->activate(true);
        // Done at once, since updateAabbs passes over inactive objects such as static colliders.
        impl_->world.refile(*r->co);
    }
    for (BodyRecord* r : moved) impl_->migrate(*engine_, *r);
}

// A record whose object went to another scene (kept across loads) follows it.
void PhysicsWorld::Impl::migrate(Engine& e, BodyRecord& r) {
    if (r.kind == BodyRecord::Kind::Body) {
        Rigidbody& b = *r.body;
        // Leaves the old world first, which saves the velocities; bodyEnabled then rebuilds the
        // body in the new one with them.
        r.world->bodyDisabled(b);
        worldFor(e, b.object()).bodyEnabled(b);
        return;
    }
    // A static or trigger record holds one collider at most, and none if its shape could not be
    // built.
    Collider* c = r.colliders.empty() ? nullptr : r.colliders[0];
    if (!c) return;
    r.world->colliderDisabled(*c);
    worldFor(e, c->object()).colliderEnabled(*c);
}

void PhysicsWorld::Impl::writeBack() {
    for (BodyRecord* r : bodies) {
        if (!r->co->isActive() || !r->dynamic()) continue;  // sleeping and kinematic ones first, cheaply
        const btTransform& t = r->co->getWorldTransform();
        const Quat rot = FromBt(t.getRotation());
        r->object->setRotation(rot);
        // The inverse of PoseOf: with offset (0, 1, 0) and no turn, a Bullet origin of (2, 5, 0)
        // puts the object at (2, 4, 0).
        r->object->setPosition(FromBt(t.getOrigin()) - rot * r->offset);
        // Read back from the object, not from Bullet, because passing through parent transforms
        // can round the values. Otherwise the next syncTransforms could take this write for a move
        // and wake the body.
        r->syncedPos = r->object->position();
        r->syncedRot = r->object->rotation();
        r->syncedChanges = r->object->placeChanges();
    }
}

void PhysicsWorld::step(double dt) {
    using Clock = std::chrono::steady_clock;
    // Reading the clock costs about as much as a small world's step: only on request.
    auto now = [this] { return measureSteps ? Clock::now() : Clock::time_point(); };
    const auto t0 = now();
    syncTransforms();
    for (BodyRecord* r : impl_->bodies) {
        const btRigidBody* rb = r->rigid();
        // Kept from before the solver runs, since the step replaces these velocities with those
        // after the impact.
        r->preLinear = rb->getLinearVelocity();
        r->preAngular = rb->getAngularVelocity();
    }
    const auto t1 = now();
    const auto fdt = static_cast<btScalar>(dt);
    // Step and substep are the same length with one substep allowed, so Bullet advances exactly
    // once by dt and has no remainder to interpolate.
    impl_->world.stepSimulation(fdt, 1, fdt);
    const auto t2 = now();
    // Comes before the contact update, so that code called from there sees objects where this step
    // left them.
    impl_->writeBack();
    const auto t3 = now();
    impl_->contacts.update(*impl_->world.getDispatcher());
    const auto t4 = now();
    // The total also covers the transform sync and the write back, so it exceeds the other two
    // together. With measuring off, the time points are equal and the three values are 0.
    times_.total = std::chrono::duration<double>(t4 - t0).count();
    times_.simulation = std::chrono::duration<double>(t2 - t1).count();
    times_.calls = std::chrono::duration<double>(t4 - t3).count();
}

}  // namespace engine
