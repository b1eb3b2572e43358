#pragma once
// What the world keeps for one Bullet collision object (private to engine/physics):
// a body with its colliders, a static collider, or a trigger.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class SceneObject;

// Collision groups: who may meet whom is decided by these and the layers.
enum CollisionGroup : int {
    kGroupStatic = 1 << 0,       // solid colliders without a body
    kGroupBody = 1 << 1,         // dynamic and kinematic bodies
    kGroupTrigger = 1 << 2,      // triggers without a body
    kGroupBodyTrigger = 1 << 3,  // triggers that move with a body
};

struct BodyRecord {
    enum class Kind { Body, Static, Trigger };

    Kind kind = Kind::Static;
    PhysicsWorld* world = nullptr;
    SceneObject* object = nullptr;  // whose pose drives (or is driven by) the record
    Rigidbody* body = nullptr;      // the body (Body), or the body a trigger moves with
    // The colliders by Bullet child index (one for a plain shape).
    std::vector<Collider*> colliders;
    std::unique_ptr<btCollisionObject> co;  // a btRigidBody for Kind::Body
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the last is the root shape
    // The Bullet origin relative to the object: object-local, in world units (the
    // object's rotation applies, its scale is already in).
    Vec3 offset{0};
    // The object's pose when it was last read or written, to see outside moves.
    Vec3 syncedPos{0};
    Quat syncedRot{1, 0, 0, 0};
    // The object's placeChanges() when its pose was last read: the step's sync passes
    // over a record whose object has not moved since.
    uint32_t syncedChanges = 0;
    // Velocities before the step, for the relative velocity of new contacts.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    // The pose its broadphase bounds were last given for, by a character's move:
    // while it stands there, the step does not work them out again.
    btTransform filedPose;
    bool filed = false;
    int group = 0;
    int mask = 0;
    size_t index = 0;      // place in the world's list while in it
    size_t bodyIndex = 0;  // and in its list of bodies, for a body
    bool inWorld = false;

    btRigidBody* rigid() const { return kind == Kind::Body ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    bool dynamic() const;
    // The collider of a Bullet child index (-1 or out of range: the first).
    Collider* colliderAt(int index) const {
        if (colliders.empty()) return nullptr;
        return index >= 0 && index < static_cast<int>(colliders.size()) ? colliders[index] : colliders[0];
    }
};

inline BodyRecord* RecordOf(const btCollisionObject* co) {
    return co ? static_cast<BodyRecord*>(co->getUserPointer()) : nullptr;
}

}  // namespace engine
