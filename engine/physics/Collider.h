#pragma once
// Colliders: the shapes of the physics world. A collider on an object or on a
// descendant of an object with a Rigidbody is part of that body (the nearest one
// up the parents); any other collider is static. A trigger is never solid: it only
// reports which colliders it overlaps (onTriggerEnter / onTriggerExit).
//
// Sizes are in metres in the object's local space and scaled by its world scale
// (absolute values). Fields may be set before the collider starts (scene files);
// afterwards change them through the setters, which rebuild the shape at once.
// Plane and mesh colliders are static only: on a body they are reported in the log
// and left out.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

class btCollisionShape;

namespace engine {

class Rigidbody;
struct BodyRecord;
class PhysicsWorld;

enum class ShapeKind { Box, Sphere, Capsule, Plane, Mesh };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    virtual ShapeKind kind() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // The shape's centre in the object's local space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    // Friction coefficient (0 ice, 1 rubber) and bounciness (0 to 1).
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    void setFriction(float f);
    void setBounciness(float b);

    // The body this collider is part of, or nullptr when it is static.
    Rigidbody* attachedBody() const;
    // True while the collider is in a physics world.
    bool inWorld() const;

    // Builds the shape at the given world scale; nullptr when the sizes make no shape
    // (the reason is in the log). Used by the physics world.
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;

protected:
    void onEnabled() override;
    void onDisabled() override;
    // Asks the world to rebuild what this collider is part of.
    void changed();
    PhysicsWorld& world() const;
    // The fields every collider offers to scene files.
    template <class T>
    static void DescribeCommon(ClassBuilder<T>& c) {
        c.field("isTrigger", &Collider::isTrigger_)
            .field("center", &Collider::center_)
            .field("friction", &Collider::friction_)
            .field("bounciness", &Collider::bounciness_);
    }

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    // Set by the world: the record holding this collider's own object (static
    // colliders and triggers), or the body it is part of.
    std::unique_ptr<BodyRecord> own_;
    Rigidbody* owner_ = nullptr;
    bool live_ = false;  // enabled on an active object, announced to the world
};

// A box of `size` (full edge lengths).
class BoxCollider : public Collider {
public:
    ShapeKind kind() const override { return ShapeKind::Box; }
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    static void Describe(ClassBuilder<BoxCollider>& c);

private:
    Vec3 size_{1};
};

class SphereCollider : public Collider {
public:
    ShapeKind kind() const override { return ShapeKind::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float r);
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    static void Describe(ClassBuilder<SphereCollider>& c);

private:
    float radius_ = 0.5f;
};

// A capsule along a local axis (`direction` 0 X, 1 Y, 2 Z); `height` is the whole
// length including both caps, at least twice the radius.
class CapsuleCollider : public Collider {
public:
    ShapeKind kind() const override { return ShapeKind::Capsule; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    static void Describe(ClassBuilder<CapsuleCollider>& c);

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// An endless plane through the centre, facing the object's local +Y. Static only.
class PlaneCollider : public Collider {
public:
    ShapeKind kind() const override { return ShapeKind::Plane; }
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    static void Describe(ClassBuilder<PlaneCollider>& c);
};

}  // namespace engine
