#pragma once
// What a contact call tells a component: the other collider, body and object, the
// points where the two touch and how fast they met.
#include "engine/core/Math.h"

#include <span>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0};   // world position, metres
    Vec3 normal{0};  // unit; points from the other collider towards this one
    float separation = 0;  // metres; negative while the two overlap
};

// Valid only during the call that receives it: copy what must be kept.
struct Contact {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* body = nullptr;         // the other collider's body, or nullptr if static
    SceneObject* object = nullptr;     // the other collider's object
    Collider* thisCollider = nullptr;  // the collider of the receiving side
    // This step's points, oriented for the receiver; empty in onContactEnd.
    std::span<const ContactPoint> points;
    // Velocity of this side relative to the other at the first point, in m/s, taken
    // before the step in which the contact began (so not yet changed by it). The same
    // value is given in every call of that contact.
    Vec3 relativeVelocity{0};
};

}  // namespace engine
