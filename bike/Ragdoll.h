#pragma once
// The rider's fall at a crash: the rider's skeleton (the bones of its skinned model,
// found by name) is handed from its animation to a small articulated body of point
// masses at the joints, held together by rods of the lengths the pose had at the
// crash, under gravity, on the road. Each bone is then turned and placed to follow
// its points, so the skinned rider tumbles, flails and slides as one body with
// limbs, and lies still at the end.
//
//   joints   hips, chest, neck, the top of the head, shoulders, elbows, wrists,
//            hip joints, knees and ankles (16 points)
//   torso    the hips, chest, neck, shoulders and hip joints are braced by rods
//            between every pair: they move as one rigid piece; the head is braced
//            on the neck, chest and shoulders
//   limbs    upper and lower arm and leg are rods hinged freely at elbow and knee;
//            a wrist never comes closer to its shoulder, nor an ankle to its hip,
//            than a limit, so a limb does not fold flat through itself
//   road     no point goes below the road's height plus its radius; a point on
//            the road loses its fall and its speed along it (`groundDrag` of it
//            per second and `groundFriction` times gravity); sideways the
//            barriers stop it (`sideLimit` metres from the middle)
//   cars     `obstacles` (world boxes: the stopped traffic) are solid: a point in
//            one is put out through its nearest face, so the rider lands on a
//            car's roof and slides over or off it (a roof holds like the road)
//            instead of flying through it
//   rest     once no point has moved faster than `restSpeed` for `restSeconds`,
//            or after `maxSeconds`, the body lies still and is no longer stepped
//
// Steps are at most 1/60 s of game time (a long frame is cut into several), each
// projecting the rods a few times (position-based dynamics: stable at any step).
// Costs nothing before a crash and well under a millisecond a frame after one.
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <array>
#include <vector>

namespace bike {

class Ragdoll {
public:
    float groundDrag = 2.0f;     // share of the speed lost per second of sliding on the road
    float groundFriction = 1.0f; // and speed lost as a share of gravity (m/s per second / g)
    float sideLimit = 7.0f;      // metres from the road's middle
    float restSpeed = 0.25f;     // m/s
    float restSeconds = 0.4f;
    float maxSeconds = 8.0f;
    struct Box {
        engine::Vec3 center{0};
        engine::Vec3 half{0};  // half extents along the world axes
    };
    std::vector<Box> obstacles;

    // Takes the skeleton under `rider` (whose bones "Hips", "Chest", "Neck", "Head",
    // "UpperArm.L" ... "Foot.R" the rider's model names) in its pose now. False when
    // a bone is missing: then nothing is taken and the rider is left as it is.
    bool Take(engine::SceneObject& rider, float groundY);
    // Every point starts at `velocity` (m/s), plus a spin of `spin` (radians per
    // second, about the world's axes through the body's middle).
    void Throw(engine::Vec3 velocity, engine::Vec3 spin);
    // Moves the body on by `dt` seconds of game time and poses the bones.
    void Step(float dt);

    bool taken() const { return !points_.empty(); }
    bool resting() const { return resting_; }
    // The hips' point: where the camera looks, where the rider lies.
    engine::Vec3 middle() const;
    // The highest speed of any point (m/s) in the last step.
    float fastest() const { return fastest_; }
    // The lowest point's height above the road (its radius taken off).
    float lowestClearance() const;

private:
    struct Point {
        engine::Vec3 at{0};
        engine::Vec3 velocity{0};
        float radius = 0.1f;
    };
    struct Rod {
        int a = 0, b = 0;
        float length = 0;
        bool onlyApart = false;  // a limit: pushes apart, never pulls together
    };
    // A bone and the points that turn it: it points from `from` to `to`, its side
    // from `sideA` to `sideB`; `place` also puts it at `from`.
    struct Bone {
        engine::Handle<engine::SceneObject> object;
        int from = 0, to = 0, sideA = 0, sideB = 0;
        bool place = false;
        engine::Quat restRotation{1, 0, 0, 0};
        engine::Quat restFrameInverse{1, 0, 0, 0};
        engine::Vec3 lastSide{1, 0, 0};
    };
    void addRod(int a, int b, bool onlyApart = false, float share = 1);
    void substep(float dt);
    void pose();
    engine::Quat frameOf(Bone& bone) const;

    std::vector<Point> points_;
    std::vector<Rod> rods_;
    std::vector<Bone> bones_;
    engine::Handle<engine::SceneObject> rider_;
    engine::Vec3 riderFromHips_{0};
    float groundY_ = 0;
    float fastest_ = 0;
    float calm_ = 0;
    float clock_ = 0;
    bool resting_ = false;
};

}  // namespace bike
