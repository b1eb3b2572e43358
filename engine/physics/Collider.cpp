/*
 * Tells the physics world when a collider appears, goes or changes, and builds the Bullet shape
 * for each kind of collider defined here. Enabling announces the collider; from then on each
 * setter stores its value and calls changed(), which passes the collider to the world. While live_
 * is false a setter only stores. The makeShape overrides read the stored sizes and the given scale
 * but leave center_ out, so placing the shape is up to their caller.
 */
#include "engine/physics/Collider.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

// Defined here because own_ points to BodyRecord, which is only forward-declared in the header;
// creating or destroying the unique_ptr there would need the full type.
Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::onEnabled() { engine().service<Physics>().worldOf(object()).colliderEnabled(*this); }

// The world it is in (on its own or through its body), else its scene's.
PhysicsWorld& Collider::world() const {
    // The record comes before the scene look-up so that a change or removal reaches the world that
    // holds the collider.
    if (own_ && own_->world) return *own_->world;
    if (owner_ && owner_->rec_ && owner_->rec_->world) return *owner_->rec_->world;
    return engine().service<Physics>().worldOf(object());
}

void Collider::onDisabled() {
    if (live_) world().colliderDisabled(*this);
}

void Collider::changed() {
    if (live_) world().colliderChanged(*this);
}

Rigidbody* Collider::attachedBody() const { return owner_; }

bool Collider::inWorld() const {
    if (!live_) return false;
    if (own_ && own_->inWorld) return true;
    // A trigger does not count as present through its body: it needs a record of its own in the
    // world.
    return !isTrigger_ && owner_ && owner_->inWorld();
}

void Collider::setTrigger(bool on) {
    // An unchanged flag returns early, which spares the world a rebuild.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    changed();
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}

void Collider::setFriction(float f) {
    friction_ = f;
    changed();
}

void Collider::setBounciness(float b) {
    bounciness_ = b;
    changed();
}

// ---- Shapes ----

namespace {

// NaN fails the first comparison, so it is refused along with zero, negatives and infinity.
bool Positive(float v) { return v > 0 && std::isfinite(v); }

}  // namespace

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    DescribeCommon(c);
    c.field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
    // Bullet takes half edges: size (-2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5). One zero
    // edge means no shape.
    const Vec3 half = glm::abs(size_) * scale * 0.5f;
    if (!Positive(half.x) || !Positive(half.y) || !Positive(half.z)) return nullptr;
    return std::make_unique<btBoxShape>(ToBt(half));
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    DescribeCommon(c);
    c.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    const float r = radius_ * std::max({scale.x, scale.y, scale.z});
    if (!Positive(r)) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    DescribeCommon(c);
    c.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    changed();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
    // An axis outside 0 to 2 falls back to Y, which also keeps the scale index in range.
    const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    const float along = scale[axis];
    // The larger of the two other axes scales the radius. With radius 0.5, height 2 along Y and
    // scale (1, 3, 2), r is 1 and the straight part 6 - 2 = 4; a height below both caps leaves a
    // sphere.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = radius_ * across;
    if (!Positive(r)) return nullptr;
    // Bullet's height is the straight part between the caps.
    const float straight = std::max(0.0f, height_ * along - 2 * r);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

void PlaneCollider::Describe(ClassBuilder<PlaneCollider>& c) { DescribeCommon(c); }

std::unique_ptr<btCollisionShape> PlaneCollider::makeShape(Vec3) const {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
}

}  // namespace engine
