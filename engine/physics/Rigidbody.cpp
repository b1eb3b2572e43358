/*
 * Turns a component's physics settings, forces and velocities into calls on a Bullet rigid body,
 * which is reached through the record rec_. Setters store the value in a member first, so it holds
 * even without a record, and then push it to Bullet through applySettings or, where the kind or
 * centre of mass changes, a rebuild by the world. Velocities are read from Bullet while the body
 * is in a world and from the members otherwise. Forces and torques need a dynamic body in a world
 * and are dropped without a message in other cases.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kMinMass = 0.001f;

// Bullet's damping d keeps (1 - d)^t of the velocity after t seconds; ours keeps
// 1 / (1 + drag × step) per step.
btScalar DampingOf(float drag, double step) {
    if (!(drag > 0) || !(step > 0)) return 0;
    return static_cast<btScalar>(1 - std::pow(1 + drag * step, -1 / step));
}

// Makes a per-axis multiplier, 0 for a frozen axis and 1 for a free one, from three consecutive
// bits starting at firstBit. FreezeRotationX | FreezeRotationZ is 8 | 32 = 40; with firstBit 8
// that gives (0, 1, 0), so only turning about y remains.
btVector3 AxisFactor(int constraints, int firstBit) {
    return btVector3(constraints & (firstBit << 0) ? 0 : 1, constraints & (firstBit << 1) ? 0 : 1,
                     constraints & (firstBit << 2) ? 0 : 1);
}

}  // namespace

// The point is stored only when the vector was read without error, so a failed read leaves an
// unset centre of mass automatic.
std::string ReadValue(const Json& j, Rigidbody::OptionalPoint& out, LoadContext& ctx) {
    Vec3 v{0};
    std::string error = ReadValue(j, v, ctx);
    if (error.empty()) out.value = v;
    return error;
}

// Binds the names to the members themselves, not to the setters, so storing a value this way does
// not in itself touch the Bullet body.
void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("continuous", &Rigidbody::continuous_)
        .field("constraints", &Rigidbody::constraints_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .field("velocity", &Rigidbody::velocity_);
}

// Constructor and destructor are defined here because rec_ is a unique_ptr to a type the header
// only declares; destroying it needs the full BodyRecord.
Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

bool Rigidbody::inWorld() const { return rec_ && rec_->inWorld; }

void Rigidbody::onEnabled() { engine().service<Physics>().worldOf(object()).bodyEnabled(*this); }

void Rigidbody::onDisabled() {
    // Leaves through the world noted in the record, the one that holds the body, rather than
    // looking one up from the object again.
    if (rec_ && rec_->world) rec_->world->bodyDisabled(*this);
}

// Everything but the shape, from the settings to the Bullet body. A change of kind
// needs the body out of the world (see setKinematic).
void Rigidbody::applySettings() {
    if (!rec_ || !rec_->co) return;
    btRigidBody& rb = *rec_->rigid();
    // Written as a negated comparison so that a NaN mass is replaced too.
    if (!(mass_ >= kMinMass)) {
        reportWarningf(".mass {} is too small; using {} kg", mass_, kMinMass);
        mass_ = kMinMass;
    }
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    btCollisionShape* shape = rb.getCollisionShape();
    if (isKinematic_) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        // A kinematic body is moved by its object, so Bullet must not put it to sleep for lack of
        // velocity.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) shape->calculateLocalInertia(mass_, inertia);
        // A zero inertia would make Bullet treat the body as impossible to turn. A unit cube has
        // mass / 6 about each axis, so 3 kg gives 0.5.
        if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (mass_ / 6);  // a unit cube's
        rb.setMassProps(mass_, inertia);
        // Only the forced call gets a body out of DISABLE_DEACTIVATION; setActivationState ignores
        // the request in that state.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.updateInertiaTensor();
    const double step = engine().time().fixedDeltaTime;
    rb.setDamping(DampingOf(drag_, step), DampingOf(angularDrag_, step));
    if (useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (rec_->world) rb.setGravity(ToBt(rec_->world->gravity()));
    } else {
        // The flag keeps Bullet's world from giving the body its own gravity again, for instance
        // when the body is added.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.setLinearFactor(AxisFactor(constraints_, FreezePositionX));
    rb.setAngularFactor(AxisFactor(constraints_, FreezeRotationX));
    if (continuous_ && shape) {
        btVector3 centre;
        btScalar radius = 0;
        shape->getBoundingSphere(centre, radius);
        // The swept test runs only when one step moves the body further than the threshold. A
        // bounding radius of 0.5 m gives 0.25 m, which at a 0.02 s step means faster than 12.5
        // m/s. A threshold of 0 turns the test off.
        rb.setCcdMotionThreshold(radius * 0.5f);
        rb.setCcdSweptSphereRadius(radius * 0.5f);
    } else {
        rb.setCcdMotionThreshold(0);
    }
    // A Bullet body has a single friction and restitution, so the first collider's values stand
    // for the whole body.
    if (!rec_->colliders.empty()) {
        rb.setFriction(rec_->colliders[0]->friction());
        rb.setRestitution(rec_->colliders[0]->bounciness());
    }
}

// ---- Settings ----

void Rigidbody::setMass(float kg) {
    mass_ = kg;
    applySettings();
}

void Rigidbody::setDrag(float d) {
    drag_ = d;
    applySettings();
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    applySettings();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    applySettings();
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    wakeUp();
}

void Rigidbody::setKinematic(bool on) {
    ++kinematicCalls_;
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    velocity_ = angularVelocity_ = Vec3(0);
    // The world decides a body's filter and whether it moves when it is added:
    // take it out and put it back.
    if (inWorld()) rec_->world->bodyRebuild(*this);
}

void Rigidbody::setConstraints(int c) {
    constraints_ = c;
    applySettings();
}

void Rigidbody::setContinuous(bool on) {
    continuous_ = on;
    applySettings();
}

Vec3 Rigidbody::centerOfMass() const {
    if (centerOfMass_.value) return *centerOfMass_.value;
    // A collider on a descendant does not count here, since its centre is given in that object's
    // space and not in this one's.
    if (rec_ && rec_->colliders.size() == 1 && &rec_->colliders[0]->object() == &object())
        return rec_->colliders[0]->center();
    return Vec3(0);
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_.value = local;
    // Bullet puts a body's origin at its centre of mass, so moving the centre means building the
    // body again, not just changing a setting.
    if (inWorld()) rec_->world->bodyRebuild(*this);
}

void Rigidbody::resetCenterOfMass() {
    centerOfMass_.value.reset();
    if (inWorld()) rec_->world->bodyRebuild(*this);
}

// ---- Motion ----

Vec3 Rigidbody::velocity() const { return inWorld() ? FromBt(rec_->rigid()->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 v) {
    if (isKinematic_) {
        reportWarning("is kinematic: its velocity follows its moves and is not set");
        return;
    }
    velocity_ = v;
    if (!inWorld()) return;
    rec_->rigid()->setLinearVelocity(ToBt(v));
    rec_->rigid()->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return inWorld() ? FromBt(rec_->rigid()->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (isKinematic_) return;
    angularVelocity_ = w;
    if (!inWorld()) return;
    rec_->rigid()->setAngularVelocity(ToBt(w));
    rec_->rigid()->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (inWorld()) return FromBt(rec_->rigid()->getCenterOfMassPosition());
    return object().position() + object().rotation() * (object().lossyScale() * centerOfMass());
}

Vec3 Rigidbody::pointVelocity(Vec3 p) const {
    // Turning at (0, 1, 0) rad/s adds (0, 0, -2) m/s at a point 2 m along +x from the centre of
    // mass.
    return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!inWorld() || isKinematic_) return;
    btRigidBody& rb = *rec_->rigid();
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(ToBt(f)); break;
        // Multiplying by the mass cancels Bullet's division by it: 3 m/s² on 2 kg is applied as 6
        // N.
        case ForceMode::Acceleration: rb.applyCentralForce(ToBt(f * mass_)); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: rb.applyCentralImpulse(ToBt(f * mass_)); break;
    }
    rb.activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (!inWorld() || isKinematic_) return;
    btRigidBody& rb = *rec_->rigid();
    // Bullet takes the lever arm from the centre of mass, in world axes, not the world point
    // itself.
    const btVector3 rel = ToBt(p) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(ToBt(f), rel); break;
        case ForceMode::Acceleration: rb.applyForce(ToBt(f * mass_), rel); break;
        case ForceMode::Impulse: rb.applyImpulse(ToBt(f), rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(ToBt(f * mass_), rel); break;
    }
    rb.activate(true);
}

void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(object().rotation() * f, mode); }

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!inWorld() || isKinematic_) return;
    btRigidBody& rb = *rec_->rigid();
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(ToBt(t)); break;
        // Inverting the inverse tensor gives the world inertia, which turns the wanted angular
        // acceleration into a torque.
        case ForceMode::Acceleration: rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * ToBt(t)); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::VelocityChange:
            rb.applyTorqueImpulse(rb.getInvInertiaTensorWorld().inverse() * ToBt(t));
            break;
    }
    rb.activate(true);
}

// ---- Sleeping ----

bool Rigidbody::isSleeping() const { return inWorld() && rec_->rigid()->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::sleep() {
    if (!inWorld() || isKinematic_) return;
    btRigidBody& rb = *rec_->rigid();
    // Velocities are cleared first so that the body does not resume its old motion when woken.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (inWorld()) rec_->rigid()->activate(true);
}

}  // namespace engine
