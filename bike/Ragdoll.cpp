/*
 * Simulates a falling rider as points joined by rods and turns the bones to follow them. Take must
 * succeed first: it reads the points from the skeleton, builds the rods and records each bone's
 * rest pose. Throw then sets the points' velocities, and each Step moves them in short substeps,
 * checks whether the body has come to rest and writes the result back through pose. The points are
 * the only moving state; the scene objects are never read back after Take.
 */
#include "bike/Ragdoll.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace bike {

namespace {

constexpr float kFallGravity = 9.81f;
// Step cuts longer frames into equal parts no longer than this: 0.04 s becomes 3 substeps of about
// 0.0133 s.
constexpr float kLongestFallStep = 1.0f / 60;
// Correcting one rod disturbs its neighbours, so the whole set is gone through several times per
// substep.
constexpr int kRodPasses = 6;

// The points, at the joints of the rider's skeleton.
enum Joint : int {
    // The order carries meaning. Each limb's three joints are consecutive, as addRod takes a + 1
    // for the middle joint, and each right limb lies 3 after its left one, as the loops in Take
    // rely on.
    kHips, kChest, kNeck, kHeadTop,
    kShoulderL, kElbowL, kWristL, kShoulderR, kElbowR, kWristR,
    kHipL, kKneeL, kAnkleL, kHipR, kKneeR, kAnkleR,
    kJointCount
};

// Searches depth first and returns the first match; `under` itself is not tested.
engine::SceneObject* FindRiderBone(engine::SceneObject& under, std::string_view name) {
    for (size_t i = 0; i < under.childCount(); ++i) {
        engine::SceneObject* c = under.child(i);
        if (c->name() == name) return c;
        if (engine::SceneObject* found = FindRiderBone(*c, name)) return found;
    }
    return nullptr;
}

}  // namespace

bool Ragdoll::Take(engine::SceneObject& rider, float groundY) {
    // The bones each point sits at, and the bones that are turned (parents first,
    // so that a child placed after its parent keeps the place it is given).
    static constexpr const char* kPointBones[kJointCount] = {
        "Hips", "Chest", "Neck", "Head",
        "UpperArm.L", "LowerArm.L", "Hand.L", "UpperArm.R", "LowerArm.R", "Hand.R",
        "UpperLeg.L", "LowerLeg.L", "Foot.L", "UpperLeg.R", "LowerLeg.R", "Foot.R"};
    // `from` and `to` give the bone's direction and sideA to sideB its sideways reference, for
    // frameOf. `place` marks bones that pose also moves, not just turns.
    struct Turned {
        const char* name;
        int from, to, sideA, sideB;
        bool place;
    };
    static constexpr Turned kTurned[] = {
        {"Hips", kHips, kNeck, kHipL, kHipR, true},
        {"Spine", kHips, kNeck, kShoulderL, kShoulderR, false},
        {"Chest", kHips, kNeck, kShoulderL, kShoulderR, true},
        {"Neck", kNeck, kHeadTop, kShoulderL, kShoulderR, false},
        {"UpperArm.L", kShoulderL, kElbowL, kHips, kNeck, true},
        {"LowerArm.L", kElbowL, kWristL, kHips, kNeck, true},
        {"UpperArm.R", kShoulderR, kElbowR, kHips, kNeck, true},
        {"LowerArm.R", kElbowR, kWristR, kHips, kNeck, true},
        {"UpperLeg.L", kHipL, kKneeL, kHipL, kHipR, true},
        {"LowerLeg.L", kKneeL, kAnkleL, kHipL, kHipR, true},
        {"UpperLeg.R", kHipR, kKneeR, kHipL, kHipR, true},
        {"LowerLeg.R", kKneeR, kAnkleR, kHipL, kHipR, true},
    };

    // All bones are looked up into locals before any member changes, so a false return leaves the
    // ragdoll as it was.
    std::array<engine::SceneObject*, kJointCount> at{};
    for (int i = 0; i < kJointCount; ++i)
        if (!(at[i] = FindRiderBone(rider, kPointBones[i]))) return false;
    std::vector<Bone> bones;
    for (const Turned& t : kTurned) {
        engine::SceneObject* o = FindRiderBone(rider, t.name);
        if (!o) return false;
        bones.push_back(Bone{o->handle(), t.from, t.to, t.sideA, t.sideB, t.place});
    }

    points_.assign(kJointCount, Point{});
    for (int i = 0; i < kJointCount; ++i) points_[i].at = at[i]->position();
    // The head's point is its top, a little past the head bone along the neck.
    const engine::Vec3 neckUp = points_[kHeadTop].at - points_[kNeck].at;
    const float neckLength = glm::length(neckUp);
    // If head and neck coincide there is no direction to follow, and straight up stands in for it.
    points_[kHeadTop].at += (neckLength > 1e-4f ? neckUp / neckLength : engine::Vec3(0, 1, 0)) * 0.2f;
    for (int i : {kHips, kChest, kHeadTop}) points_[i].radius = 0.14f;

    rods_.clear();
    const int torso[] = {kHips, kChest, kNeck, kShoulderL, kShoulderR, kHipL, kHipR};
    // Rods between every pair of the 7 torso points, 21 in all, brace the trunk so that it moves
    // almost as one stiff piece.
    for (size_t i = 0; i < std::size(torso); ++i)
        for (size_t j = i + 1; j < std::size(torso); ++j) addRod(torso[i], torso[j]);
    for (int i : {kNeck, kChest, kShoulderL, kShoulderR}) addRod(kHeadTop, i);
    for (int side : {0, 3}) {
        addRod(kShoulderL + side, kElbowL + side);
        addRod(kElbowL + side, kWristL + side);
        // Shoulder to wrist gets a limit and no fixed rod: the elbow bends freely, but the arm
        // cannot fold up completely.
        addRod(kShoulderL + side, kWristL + side, true, 0.5f);
    }
    for (int side : {0, 3}) {
        addRod(kHipL + side, kKneeL + side);
        addRod(kKneeL + side, kAnkleL + side);
        addRod(kHipL + side, kAnkleL + side, true, 0.6f);
    }

    bones_ = std::move(bones);
    for (Bone& b : bones_) {
        b.restRotation = b.object.get()->rotation();
        // Taken once the points are final, so that in the starting pose frameOf times this inverse
        // cancels out and pose gives back restRotation.
        b.restFrameInverse = glm::inverse(frameOf(b));
    }
    rider_ = rider.handle();
    riderFromHips_ = rider.position() - points_[kHips].at;
    groundY_ = groundY;
    resting_ = false;
    calm_ = clock_ = fastest_ = 0;
    return true;
}

void Ragdoll::addRod(int a, int b, bool onlyApart, float share) {
    // A limit rod is a share of the limb's length at full stretch (its two bones'),
    // not of the bent pose it starts in.
    float length = glm::length(points_[b].at - points_[a].at);
    // Needs the joint between a and b at index a + 1. Bones of 0.3 and 0.25 with a share of 0.5
    // keep the ends at least 0.275 apart.
    if (onlyApart) length = share * (glm::length(points_[a + 1].at - points_[a].at) + glm::length(points_[b].at - points_[a + 1].at));
    rods_.push_back(Rod{a, b, length, onlyApart});
}

void Ragdoll::Throw(engine::Vec3 velocity, engine::Vec3 spin) {
    const engine::Vec3 centre = middle();
    // Spin is in radians per second about the hips and replaces earlier velocities. With spin (0,
    // 0, 2) a point 0.5 above the hips gains (-1, 0, 0).
    for (Point& p : points_) p.velocity = velocity + glm::cross(spin, p.at - centre);
}

engine::Vec3 Ragdoll::middle() const { return points_.empty() ? engine::Vec3(0) : points_[kHips].at; }

// Negative when a point's sphere reaches below the road; the huge start value comes back if there
// are no points.
float Ragdoll::lowestClearance() const {
    float lowest = 1e9f;
    for (const Point& p : points_) lowest = std::min(lowest, p.at.y - p.radius - groundY_);
    return lowest;
}

void Ragdoll::Step(float dt) {
    // A dt of zero must not get through, as substep divides by it.
    if (!taken() || resting_ || dt <= 0) return;
    const int steps = static_cast<int>(std::ceil(dt / kLongestFallStep));
    for (int i = 0; i < steps; ++i) substep(dt / static_cast<float>(steps));
    clock_ += dt;
    // The calm has to be unbroken: one frame whose last substep has a point at restSpeed or faster
    // starts the count again.
    calm_ = fastest_ < restSpeed ? calm_ + dt : 0;
    // maxSeconds ends the fall even if some point never calms down.
    if (calm_ >= restSeconds || clock_ >= maxSeconds) {
        resting_ = true;
        for (Point& p : points_) p.velocity = engine::Vec3(0);
    }
    pose();
}

// Moves the points freely, then corrects the new positions for rods and obstacles, and last takes
// the velocity from the movement that remains. Impacts and rod pulls thus change the speed without
// any forces being worked out.
void Ragdoll::substep(float dt) {
    std::vector<engine::Vec3> next(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        points_[i].velocity.y -= kFallGravity * dt;
        next[i] = points_[i].at + points_[i].velocity * dt;
    }
    // Whether each point lies on something that holds it (the road, a roof).
    std::vector<char> held(points_.size(), 0);
    auto keepOnRoad = [&](size_t i) {
        engine::Vec3& p = next[i];
        const float r = points_[i].radius;
        for (const Box& box : obstacles) {
            const engine::Vec3 d = p - box.center;
            // How deep the point is inside the box grown by its radius, per axis; one axis without
            // overlap means no contact. With half height 0.7, radius 0.1 and a point 0.75 above
            // the centre, the depth is 0.05 and the point is lifted to 0.8.
            const engine::Vec3 depth = box.half + engine::Vec3(r) - glm::abs(d);
            if (depth.x <= 0 || depth.y <= 0 || depth.z <= 0) continue;
            // Out through the nearest face.
            if (depth.y <= depth.x && depth.y <= depth.z) {
                p.y += std::copysign(depth.y, d.y);
                // Only a box's top carries a point; one pushed out below or sideways goes on
                // falling.
                if (d.y > 0) held[i] = 1;
            } else if (depth.x <= depth.z) {
                p.x += std::copysign(depth.x, d.x);
            } else {
                p.z += std::copysign(depth.z, d.z);
            }
        }
        if (p.y <= groundY_ + r) {
            p.y = groundY_ + r;
            held[i] = 1;
        }
        // Comes after the boxes, so a sideways push cannot leave a point beyond the limit.
        p.x = std::clamp(p.x, -sideLimit, sideLimit);
    };
    for (int it = 0; it < kRodPasses; ++it) {
        for (const Rod& r : rods_) {
            const engine::Vec3 d = next[r.b] - next[r.a];
            const float length = glm::length(d);
            // Points that coincide give no direction to push in, and a limit rod acts only when
            // its ends are too close.
            if (length < 1e-6f || (r.onlyApart && length >= r.length)) continue;
            // Each end takes half the error: a 0.3 rod stretched to 0.4 moves both ends 0.05
            // inwards; one too short gets a negative factor and pushes them apart.
            const engine::Vec3 fix = d * (0.5f * (length - r.length) / length);
            next[r.a] += fix;
            next[r.b] -= fix;
        }
        // Contacts are found afresh in each pass, so only the last pass counts. They come after
        // the rods so that the substep ends with the points out of the road, even if a rod is
        // slightly off its length.
        std::fill(held.begin(), held.end(), 0);
        for (size_t i = 0; i < next.size(); ++i) keepOnRoad(i);
    }
    // A point on the road slides: it loses its fall, and speed along the road both
    // by a share (drag) and by a fixed amount (friction), so that it stops for good.
    const float keep = std::exp(-groundDrag * dt);
    fastest_ = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        Point& p = points_[i];
        if (held[i] || next[i].y <= groundY_ + p.radius + 1e-3f) {
            const engine::Vec2 slid(next[i].x - p.at.x, next[i].z - p.at.z);
            const float moved = glm::length(slid);
            // Friction takes a speed of groundFriction * g * dt, hence dt squared as a distance.
            // The floor of zero makes the point stop instead of sliding backwards.
            const float left = std::max(0.0f, moved * keep - groundFriction * kFallGravity * dt * dt);
            const engine::Vec2 kept = moved > 1e-9f ? slid * (left / moved) : engine::Vec2(0);
            next[i].x = p.at.x + kept.x;
            next[i].z = p.at.z + kept.y;
        }
        p.velocity = (next[i] - p.at) / dt;
        p.at = next[i];
        fastest_ = std::max(fastest_, glm::length(p.velocity));
    }
}

// Builds a right-handed frame with y along the bone and x towards its side. It writes lastSide, so
// the bone is passed as changeable.
engine::Quat Ragdoll::frameOf(Bone& bone) const {
    engine::Vec3 along = points_[bone.to].at - points_[bone.from].at;
    const float length = glm::length(along);
    along = length > 1e-6f ? along / length : engine::Vec3(0, 1, 0);
    engine::Vec3 side = points_[bone.sideB].at - points_[bone.sideA].at;
    side -= along * glm::dot(side, along);
    // A side lined up with the bone tells nothing: the last good one stands.
    if (glm::length(side) > 1e-3f) bone.lastSide = glm::normalize(side);
    // lastSide may date from an earlier direction of the bone, so it is made perpendicular to the
    // present one again.
    engine::Vec3 x = bone.lastSide - along * glm::dot(bone.lastSide, along);
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : engine::Vec3(1, 0, 0);
    return glm::quat_cast(glm::mat3(x, along, glm::cross(x, along)));
}

void Ragdoll::pose() {
    // The rider goes first, since its bones lie below it and moving it later would carry them off
    // their points.
    if (engine::SceneObject* rider = rider_.get()) rider->setPosition(points_[kHips].at + riderFromHips_);
    for (Bone& b : bones_) {
        engine::SceneObject* o = b.object.get();
        if (!o) continue;
        if (b.place) o->setPosition(points_[b.from].at);
        // Applies the turn since Take to the rest rotation, so the bone's own axes need not match
        // those of frameOf.
        o->setRotation(frameOf(b) * b.restFrameInverse * b.restRotation);
    }
}

}  // namespace bike
