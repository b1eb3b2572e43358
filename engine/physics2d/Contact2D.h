#pragma once
// What a 2D contact or trigger call receives (ContactListener2D::onContactBegin2D
// and the others). Calls come after the world step of a fixed step, once per pair of
// bodies (a shape without a body counts as a body of its own), however many shapes
// of the two touch: begin when the first pair of shapes starts touching, stay in
// every later fixed step while any still touches, end when the last stops (also
// when a shape is disabled or destroyed, or its object deactivated). A trigger shape
// overlaps without a response and gives enter and exit only.
//
// Each side gets the call with itself as `shape` and the other side as `other*`.
// At an end, a side that is gone reads as nullptr.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Body2D;
class SceneObject;
class Shape2D;

struct ContactPoint2D {
    Vec2 point{0};   // world position, metres
    Vec2 normal{0};  // unit length, from the other side towards this one
    float separation = 0;  // negative when overlapping
};

struct Contact2D {
    Shape2D* shape = nullptr;        // this side's shape that touches
    Shape2D* otherShape = nullptr;
    Body2D* otherBody = nullptr;     // nullptr for a shape without a body
    SceneObject* other = nullptr;    // the other body's object (or the other shape's)
    // Begin and stay only: where the two touch (none for triggers).
    std::vector<ContactPoint2D> points;
    // Begin and stay only: this side's velocity minus the other's at the first
    // contact point, metres per second, as the two met (before the response).
    Vec2 relativeVelocity{0};
};

}  // namespace engine
