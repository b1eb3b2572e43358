#pragma once
// One 3D physics world: the bodies and colliders of one scene, stepped by the
// Physics service once per fixed step, and the queries against them.
//
// Queries see the world as it was after the last step, plus bodies added, removed
// or moved through their components since; an object moved by setting its
// transform reaches the world at the next step (or at syncTransforms()).
#include "engine/core/Math.h"
#include "engine/physics/CharacterMove.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Engine;
class Rigidbody;
class Scene;
class SceneObject;
struct BodyRecord;

struct RaycastHit {
    Vec3 point{0};     // world position, metres
    Vec3 normal{0};    // unit surface normal at the hit
    float distance = 0;  // from the origin along the direction, metres
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;  // the collider's body, or nullptr if static
    SceneObject* object() const;
};

// Which colliders a query may find.
struct QueryFilter {
    uint32_t layerMask = 0xFFFFFFFFu;      // bit n: objects of layer n
    const Rigidbody* skip = nullptr;      // a body whose colliders are passed over
    bool triggers = false;                // also trigger colliders
};

// Timings of the last step, in seconds, for benchmarks.
struct StepTimes {
    double total = 0;      // the whole step: sync, Bullet, write-back, contact calls
    double simulation = 0; // inside Bullet's stepSimulation
    double calls = 0;      // contact and trigger calls
};

class PhysicsWorld {
public:
    PhysicsWorld(Engine& engine, Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene& scene() const { return *scene_; }
    Vec3 gravity() const;
    void setGravity(Vec3 g);  // m/s², (0, -9.81, 0) unless set
    // Whether objects of two layers collide (true for every pair unless set).
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // ---- Queries (directions need not be unit length; a zero one finds nothing) ----
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter f = {}) const;
    // Every collider on the ray, nearest first (one hit per collider).
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter f = {}) const;
    // The first collider a sphere of `radius` meets when moved from `origin`.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         QueryFilter f = {}) const;
    // The same for a capsule whose caps are centred on p1 and p2.
    std::optional<RaycastHit> capsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, float maxDistance,
                                          QueryFilter f = {}) const;
    // Colliders that overlap the volume, in world order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, QueryFilter f = {}) const;
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, QueryFilter f = {}) const;
    std::vector<Collider*> overlapCapsule(Vec3 p1, Vec3 p2, float radius, QueryFilter f = {}) const;

    // ---- Characters ----
    // Sweeps a kinematic body's convex shape along `motion` (metres), sliding along
    // what it meets (see CharacterMove.h), and puts the body and its object where the
    // move ends. A body that cannot move so (not kinematic, not in this world, more
    // than one solid collider or a shape that is not convex) is reported in the log
    // and stays where it is.
    CharacterMoveResult moveCharacter(Rigidbody& body, Vec3 motion, const CharacterMove& how = {});

    // Brings every body and collider to its object's current pose.
    void syncTransforms();
    // One step of `dt` seconds: poses in, simulation, poses out, contact calls.
    void step(double dt);
    // The timings of the last step, taken while measureSteps is on (all 0 otherwise).
    const StepTimes& lastStep() const { return times_; }
    bool measureSteps = false;
    size_t bodyCount() const;
    // Pairs in contact or overlapping now.
    size_t contactCount() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class MeshCollider;
    friend class Physics;
    struct Impl;

    // Entry points for the components.
    void bodyEnabled(Rigidbody& b);
    void bodyDisabled(Rigidbody& b);
    void bodyRebuild(Rigidbody& b);
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderChanged(Collider& c);
    void colliderRebuild(Collider& c);

    Engine* engine_;
    Scene* scene_;
    std::unique_ptr<Impl> impl_;
    StepTimes times_;
};

}  // namespace engine
