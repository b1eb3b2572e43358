#pragma once
// The behaviour of an AI character: it wanders to random reachable points of the
// navigation mesh; it notices the player within sightRange, inside its view cone
// (viewAngle degrees across, about the way it faces) and when nothing stands in
// between (a ray from its eyes), turns to them, closes in to attackDistance of its
// weapon's range and shoots; it walks back into the safe zone when the zone leaves
// it outside; and it stops for good when its motor dies, its body removed
// removeAfterDeath seconds later.
//
// It hears the player's shots within hearingRange and turns to where they came
// from; a hit turns it to the shooter too. A hit makes it flinch (it leans back and
// holds its fire for flinchTime) and, unless it is in cover already, run for cover:
// the nearest point within coverRadius that a building or a tree hides from the
// shooter. There it crouches (its upperBody lowered by crouchDrop, its eyes with
// it), shoots from cover when it sees the player, reloads a half-spent magazine,
// and after coverTime it leaves cover. Where no cover is near, it looks again only
// after coverRetry seconds (the search casts dozens of rays, and hits come fast).
//
// It also fights other AI characters: every rivalLook seconds, when the player is
// not in sight, it looks for the nearest other living AI character within
// rivalRange, inside its view cone and in sight, and fights it as it would the
// player (a hit from one makes it look again at once). The player in sight comes
// first.
//
// Decisions are taken every thinkInterval seconds; the motor is steered along the
// path every physics step, through its input and moveDirection.
//
// Trace: {"kind": "ai", "op": "saw" | "rival" | "lost" | "zone" | "heard" | "cover",
// "name"} when it first sees the player, takes on another AI character ("target":
// its name), loses sight of what it fought, heads back into the zone, hears a shot,
// or runs for cover.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <random>
#include <string>
#include <vector>

class AIMotor;
class CharacterMotor;
class Shooter;
namespace engine {
class SceneObject;
}

class AIController : public engine::Component {
public:
    enum class Mode { Wander, Chase, ReturnToZone, Cover, Dead };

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
    float viewAngle = 150;        // degrees across the view cone
    float hearingRange = 80;      // metres it hears the player's shots at
    float flinchTime = 0.3f;      // seconds
    float flinchAngle = 14;       // degrees it leans back
    float coverRadius = 14;       // metres it looks for cover within
    float coverTime = 4;          // seconds it stays in cover
    float coverRetry = 1.5f;      // seconds before it looks for cover again after finding none
    float crouchDrop = 0.45f;     // metres the upper body and the eyes go down
    float rivalRange = 35;        // metres it takes on another AI character at; 0: never
    float rivalLook = 1;          // seconds between looks for one
    std::string upperBody;        // path under the character of what a crouch lowers
    int seed = 1;

    static void Describe(engine::ClassBuilder<AIController>& c);

    Mode mode() const { return mode_; }
    bool seesPlayer() const { return sees_ && target_.get() == player_.get(); }
    // What it fights now (the player or another AI character); null when it sees neither.
    engine::SceneObject* target() const { return sees_ ? target_.get() : nullptr; }
    // Whether `target` can be seen from here now: within sightRange and the first
    // thing on the ray from the eyes to its aim point is the target itself.
    bool CanSee(const engine::SceneObject& target) const;
    // Whether `point` lies inside the view cone.
    bool InView(engine::Vec3 point) const;
    bool crouching() const { return crouched_; }
    // The corners still ahead on the current path.
    std::vector<engine::Vec3> pathAhead() const;
    void RemoveBody();
    // Starts the controller's random draws (wander points, aim spread) afresh.
    void Reseed(int value);

protected:
    void onCreate() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDestroy() override;

private:
    engine::SceneObject* Player();
    void Think();
    void Sense(engine::SceneObject* player);
    // The other AI character to fight, if any: the one fought now while it lives and
    // stays in sight, else (once every rivalLook) the nearest one in view and sight.
    engine::SceneObject* Rival();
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
    void Damaged();
    void Hear(engine::SceneObject* player);
    void Face(engine::Vec3 point);
    bool FindCover(engine::Vec3 threat, engine::Vec3& cover);
    void SetCrouch(bool on);
    void Flinch(double now);
    float EyeHeight() const { return crouched_ ? eyeHeight - crouchDrop : eyeHeight; }
    void Trace(const char* op) const;
    float Range() const;

    engine::Handle<AIMotor> motor_;
    engine::Handle<Shooter> shooter_;
    engine::Handle<engine::SceneObject> player_;
    engine::Handle<engine::SceneObject> target_;  // the player or a rival, while sees_
    engine::Handle<CharacterMotor> targetMotor_;   // its motor, looked up once per decision
    double nextRivalLook_ = 0;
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
    double heardShotAt_ = 0;    // game time of the last shot of the player it heard
    double flinchUntil_ = 0;
    bool leaning_ = false;
    double coverUntil_ = 0;
    double noCoverUntil_ = 0;   // no cover was found; not looked for again before then
    bool crouched_ = false;
    engine::Vec3 threat_{0};    // where the shots that sent it to cover came from
    engine::Handle<engine::SceneObject> upper_;
    engine::Vec3 upperRest_{0};
};
