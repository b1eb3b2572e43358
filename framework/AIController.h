#pragma once
// The behaviour of an AI character: it wanders to random reachable points of the
// navigation mesh; it notices the player within sightRange when nothing stands in
// between (a ray from its eyes), turns to them, closes in to attackDistance of its
// weapon's range and shoots; it walks back into the safe zone when the zone leaves
// it outside; and it stops for good when its motor dies, its body removed
// removeAfterDeath seconds later.
//
// Decisions are taken every thinkInterval seconds; the motor is steered along the
// path every physics step, through its input and moveDirection.
//
// Trace: {"kind": "ai", "op": "saw" | "lost" | "zone", "name"} when it first sees the
// player, loses sight of them, or heads back into the zone.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <random>
#include <vector>

class AIMotor;
class Shooter;
namespace engine {
class SceneObject;
}

class AIController : public engine::Component {
public:
    enum class Mode { Wander, Chase, ReturnToZone, Dead };

    float sightRange = 100;       // metres
    float eyeHeight = 1.6f;       // metres above the feet
    float aimHeight = 1.2f;       // where on the player it looks and aims, above the feet
    float thinkInterval = 0.2f;   // seconds between decisions
    float wanderRadius = 40;      // metres around itself
    float wanderPause = 2;        // seconds standing at a reached wander point
    float attackDistance = 0.6f;  // of the weapon's range: it stops closing in there
    float repathInterval = 1;     // seconds between new paths to a moving player
    float turnSpeed = 360;        // degrees per second while aiming
    float aimTolerance = 10;      // degrees off the player it still shoots at
    float aimError = 1.5f;        // degrees of random spread per shot
    float reactionTime = 0.4f;    // seconds from first sight to the first shot
    float removeAfterDeath = 5;   // seconds; below 0 the body stays
    int seed = 1;

    static void Describe(engine::ClassBuilder<AIController>& c);

    Mode mode() const { return mode_; }
    bool seesPlayer() const { return sees_; }
    // Whether `target` can be seen from here now: within sightRange and the first
    // thing on the ray from the eyes to its aim point is the target itself.
    bool CanSee(const engine::SceneObject& target) const;
    // The corners still ahead on the current path.
    std::vector<engine::Vec3> pathAhead() const;
    void RemoveBody();
    // Starts the controller's random draws (wander points, aim spread) afresh.
    void Reseed(int value);

protected:
    void onCreate() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    engine::SceneObject* Player();
    void Think();
    void Sense(engine::SceneObject* player);
    // Whether the character stands outside an active zone; `centre` is then the
    // zone's centre at its height.
    bool OutsideZone(engine::Vec3& centre);
    // A point of the navigation mesh well inside the zone (its centre without a mesh):
    // drawn only when a walk back is about to start.
    engine::Vec3 PointInsideZone(engine::Vec3 centre);
    void Wander();
    void GoTo(engine::Vec3 goal);
    void Stop();
    void Attack(engine::SceneObject& player, float dt);
    void Steer();
    void Died();
    void Trace(const char* op) const;
    float Range() const;

    engine::Handle<AIMotor> motor_;
    engine::Handle<Shooter> shooter_;
    engine::Handle<engine::SceneObject> player_;
    Mode mode_ = Mode::Wander;
    std::mt19937 random_;
    std::vector<engine::Vec3> path_;
    size_t corner_ = 0;
    engine::Vec3 lastSeenAt_{0};
    bool sees_ = false;
    bool hunting_ = false;  // going to where the player was last seen
    double nextThink_ = 0;
    double seenSince_ = 0;
    double nextRepath_ = 0;
    double pauseUntil_ = 0;
    double progressCheckAt_ = 0;
    engine::Vec3 progressFrom_{0};
    bool noMeshReported_ = false;
};
