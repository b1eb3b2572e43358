/*
 * Drives a computer-controlled character: it decides at intervals, aims and fires per frame, and
 * walks in physics steps. onFrame runs Think, which listens, looks and then picks a mode; GoTo
 * turns the choice into the corners of path_, and Steer feeds them to the AIMotor. A used-up path_
 * is the shared sign that the walk has ended, read by Think, Wander, Attack and Steer. The motor's
 * events enter through Damaged and Died, outside that loop. Controllers join a roster through
 * which they find each other as rivals.
 */
#include "framework/AIController.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Service.h"
#include "engine/json/Json.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/AIMotor.h"
#include "framework/NavMeshSurface.h"
#include "framework/Shooter.h"
#include "framework/ZoneSource.h"

#include <cmath>

namespace {

constexpr float kArriveDistance = 0.8f;  // metres to a corner that count as reached
constexpr double kProgressWindow = 2;    // seconds: less than kMinProgress in this is stuck
constexpr float kMinProgress = 0.5f;

// Length over the ground: height is left out, so a corner above or below the character's origin
// can still be reached.
float Flat(engine::Vec3 v) { return glm::length(engine::Vec2(v.x, v.z)); }

// The AI characters made so far, for those that look for a rival: a look goes over
// them rather than over every object of the scene.
class AIRoster : public engine::Service {
public:
    explicit AIRoster(engine::Engine&) {}
    void Add(AIController& ai) { members_.push_back(ai.handle<AIController>()); }
    // Drops `gone` and every member destroyed already.
    void Remove(const AIController* gone) {
        std::erase_if(members_, [gone](const engine::Handle<AIController>& h) { return !h || h.get() == gone; });
    }
    const std::vector<engine::Handle<AIController>>& members() const { return members_; }

private:
    std::vector<engine::Handle<AIController>> members_;
};

// An object without a CharacterMotor counts as not alive, so it is never picked as a rival.
bool Alive(const engine::SceneObject& o) {
    const CharacterMotor* m = o.get<CharacterMotor>();
    return o.activeInTree() && m && !m->isDead;
}

// Degrees from the heading `yaw` to `direction`, in (-180, 180].
float YawError(float yaw, engine::Vec3 direction) {
    // Yaw 0 looks along +z and 90 along +x, hence x before z. From heading 350 to target 10 the
    // sum is 200, which gives an error of 20 rather than -340.
    float target = glm::degrees(std::atan2(direction.x, direction.z));
    return std::fmod(target - yaw + 540.0f, 360.0f) - 180.0f;
}

}  // namespace

// RemoveBody is registered because Died schedules it by name; the two strings must agree.
void AIController::Describe(engine::ClassBuilder<AIController>& c) {
    c.field("sightRange", &AIController::sightRange)
        .field("eyeHeight", &AIController::eyeHeight)
        .field("aimHeight", &AIController::aimHeight)
        .field("thinkInterval", &AIController::thinkInterval)
        .field("wanderRadius", &AIController::wanderRadius)
        .field("wanderPause", &AIController::wanderPause)
        .field("attackDistance", &AIController::attackDistance)
        .field("repathInterval", &AIController::repathInterval)
        .field("turnSpeed", &AIController::turnSpeed)
        .field("aimTolerance", &AIController::aimTolerance)
        .field("aimError", &AIController::aimError)
        .field("reactionTime", &AIController::reactionTime)
        .field("removeAfterDeath", &AIController::removeAfterDeath)
        .field("seed", &AIController::seed)
        .field("viewAngle", &AIController::viewAngle)
        .field("hearingRange", &AIController::hearingRange)
        .field("flinchTime", &AIController::flinchTime)
        .field("flinchAngle", &AIController::flinchAngle)
        .field("coverRadius", &AIController::coverRadius)
        .field("coverTime", &AIController::coverTime)
        .field("coverRetry", &AIController::coverRetry)
        .field("crouchDrop", &AIController::crouchDrop)
        .field("upperBody", &AIController::upperBody)
        .field("rivalRange", &AIController::rivalRange)
        .field("rivalLook", &AIController::rivalLook)
        .method("RemoveBody", &AIController::RemoveBody);
}

void AIController::onCreate() {
    // Seeded before anything draws, since the first think and rival look below already use
    // random_.
    random_.seed(static_cast<unsigned>(seed));
    AIMotor* motor = object().get<AIMotor>();
    if (!motor) {
        reportError("no AIMotor on this object; the AI stands still");
        // Without a motor the setup ends here, so this character never joins the roster. A missing
        // Shooter is milder: it still walks and looks.
        setEnabled(false);
        return;
    }
    motor_ = motor->handle<AIMotor>();
    if (Shooter* s = object().get<Shooter>()) shooter_ = s->handle<Shooter>();
    else reportError("no Shooter on this object; the AI never shoots");
    // The callbacks hold a handle and test it, so an event that arrives after this controller is
    // gone does nothing.
    engine::Handle<AIController> self = handle<AIController>();
    motor->onDead.Add(this, [self] {
        if (self) self->Died();
    });
    motor->onReceiveDamage.Add(this, [self] {
        if (self) self->Damaged();
    });
    if (!upperBody.empty()) {
        // The rest position is remembered so that SetCrouch can offset from it, and repeated
        // crouches do not add up.
        if (engine::SceneObject* u = object().findPath(upperBody)) upper_ = u->handle(), upperRest_ = u->localPosition();
        else reportErrorf(".upperBody \"{}\" is no object under the character; a crouch does not show", upperBody);
    }
    // Thinking is spread over the interval so that a crowd does not think in one frame.
    nextThink_ = engine().time().time + std::uniform_real_distribution<double>(0, thinkInterval)(random_);
    nextRivalLook_ = engine().time().time + std::uniform_real_distribution<double>(0, rivalLook)(random_);
    engine().service<AIRoster>().Add(*this);
}

void AIController::onDestroy() { engine().service<AIRoster>().Remove(this); }

// Finds the player by tag once and keeps the handle, searching again when it has gone empty. Gives
// null for an inactive or dead player; one without a CharacterMotor counts as alive.
engine::SceneObject* AIController::Player() {
    if (!player_)
        if (engine::SceneObject* p = engine().findWithTag("Player")) player_ = p->handle();
    engine::SceneObject* p = player_.get();
    if (!p || !p->activeInTree()) return nullptr;
    if (CharacterMotor* m = p->get<CharacterMotor>(); m && m->isDead) return nullptr;
    return p;
}

// Without a shooter the range is 0, so Think's stopping distance becomes 0 as well.
float AIController::Range() const {
    Shooter* s = shooter_.get();
    return s ? s->Range() : 0;
}

bool AIController::InView(engine::Vec3 point) const {
    engine::Vec3 to = point - object().position();
    to.y = 0;
    const float d = glm::length(to);
    // This also keeps the division below away from a zero length.
    if (d < 1.5f) return true;  // close enough to be felt
    // Half the angle lies to either side: a viewAngle of 120 compares with cos 60, or 0.5.
    return glm::dot(to / d, object().forward()) >= std::cos(glm::radians(viewAngle * 0.5f));
}

bool AIController::CanSee(const engine::SceneObject& target) const {
    engine::Vec3 eye = object().position() + engine::Vec3(0, EyeHeight(), 0);
    engine::Vec3 aim = target.position() + engine::Vec3(0, aimHeight, 0);
    engine::Vec3 d = aim - eye;
    float distance = glm::length(d);
    if (distance > sightRange) return false;
    engine::QueryFilter filter;
    // The eye lies within the character's own body, which would otherwise be able to block the
    // ray.
    filter.skip = object().get<engine::Rigidbody>();
    auto hit = engine().service<engine::Physics>().worldOf(object()).raycast(eye, d, distance + 0.5f, filter);
    // The ray runs half a metre past the aim point; meeting nothing means nothing stands between,
    // so the target counts as seen.
    if (!hit) return true;
    engine::SceneObject* o = hit->object();
    // The collider hit may sit on a child of the target.
    return o && (o == &target || o->isDescendantOf(&target));
}

// ---- Deciding ----

void AIController::onFrame() {
    if (mode_ == Mode::Dead) return;
    const double now = engine().time().time;
    if (now >= nextThink_) {
        nextThink_ = now + thinkInterval;
        Think();
    }
    if (sees_) {
        engine::SceneObject* t = target_.get();
        const CharacterMotor* m = targetMotor_.get();
        // The target is checked again each frame, because thinking happens less often than
        // attacking.
        if (t && t->activeInTree() && m && !m->isDead) Attack(*t, static_cast<float>(engine().time().deltaTime));
        else sees_ = false;  // it fell between two decisions
    }
    // The flinch leans the character back and straightens it as it fades.
    if (now < flinchUntil_) {
        // The lean fades linearly: with a flinchTime of 0.4 and an angle of 10, 0.1 seconds before
        // the end it is 2.5 degrees. The lower bound avoids dividing by a zero flinchTime.
        const float lean = flinchAngle * static_cast<float>((flinchUntil_ - now) / std::max(1e-3f, flinchTime));
        object().setEuler(engine::Vec3(-lean, engine::YawFromQuat(object().rotation()), 0));
        leaning_ = true;
    } else if (leaning_) {
        object().setEuler(engine::Vec3(0, engine::YawFromQuat(object().rotation()), 0));
        leaning_ = false;
    }
}

// Picks what to do in order of urgency: return to the zone, stay in cover, chase a target, search
// where one was last seen, wander. Each branch that settles the matter returns. Hear runs before
// Sense, so a character turned towards a shot can see the shooter in the same decision.
void AIController::Think() {
    engine::SceneObject* player = Player();
    Hear(player);
    Sense(player);
    const double now = engine().time().time;
    engine::Vec3 inside;
    if (OutsideZone(inside)) {
        // The zone overrides cover, so a crouching character stands up before walking back.
        SetCrouch(false);
        if (mode_ != Mode::ReturnToZone) Trace("zone");
        // A new walk when the last one ended (or was given up) still outside.
        if (mode_ != Mode::ReturnToZone || corner_ >= path_.size()) GoTo(PointInsideZone(inside));
        mode_ = Mode::ReturnToZone;
        return;
    }
    if (mode_ == Mode::ReturnToZone) {
        // Back inside: the walk goes on to its point well inside, then wandering resumes.
        if (corner_ < path_.size()) return;
        mode_ = Mode::Wander;
    }
    if (mode_ == Mode::Cover) {
        if (corner_ < path_.size()) return;  // still on the way
        // Zero means that the character has not arrived yet; the time in cover starts at the first
        // decision after the walk ends.
        if (coverUntil_ == 0) coverUntil_ = now + coverTime;
        SetCrouch(true);
        // Reloads below half a magazine: with a size of 30, 14 rounds qualify and 15 do not.
        if (Shooter* s = shooter_.get(); s && !sees_ && s->rounds() * 2 < s->magazine()) s->Reload();
        if (now < coverUntil_) return;
        SetCrouch(false);
        mode_ = Mode::Wander;
        hunting_ = true;
        // Cover ends with a search at the place the damage came from. If a target is in sight,
        // control falls through to the chase instead.
        lastSeenAt_ = threat_;
        if (!sees_) {
            GoTo(lastSeenAt_);
            return;
        }
    }
    if (engine::SceneObject* t = target()) {
        mode_ = Mode::Chase;
        hunting_ = true;
        float distance = Flat(t->position() - object().position());
        // attackDistance is a share of the weapon's range: 0.6 with a range of 50 stops the walk
        // at 30 metres.
        if (distance <= attackDistance * Range()) {
            Stop();
        } else if (now >= nextRepath_ || corner_ >= path_.size()) {
            // Path searches are spaced by repathInterval, since the target moves all the time; a
            // path that has run out is replaced at once.
            nextRepath_ = now + repathInterval;
            GoTo(t->position());
        }
        return;
    }
    if (hunting_) {
        // Out of sight: on to where the player was last seen, then back to wandering.
        if (mode_ == Mode::Chase) {
            // Leaving Chase while hunting_ stays set makes this walk start once. Later decisions
            // wait for the path to end, then clear hunting_ and go on to wander.
            mode_ = Mode::Wander;
            GoTo(lastSeenAt_);
            return;
        }
        if (corner_ < path_.size()) return;
        hunting_ = false;
    }
    Wander();
}

void AIController::Sense(engine::SceneObject* player) {
    // The player comes first; rivals are considered only when the player is missing, out of view
    // or hidden.
    engine::SceneObject* target = player && InView(player->position()) && CanSee(*player) ? player : Rival();
    if (target && (!sees_ || target != target_.get())) {
        // A new target restarts the clock that Attack compares with reactionTime, even when
        // another target was in sight just before.
        seenSince_ = engine().time().time;
        if (target == player) Trace("saw");
        else if (engine().tracing("ai"))
            engine().trace({{"kind", "ai"}, {"op", "rival"}, {"name", object().name()}, {"target", target->name()}});
    } else if (!target && sees_) {
        Trace("lost");
    }
    sees_ = target != nullptr;
    target_ = target ? target->handle() : engine::Handle<engine::SceneObject>();
    CharacterMotor* motor = target ? target->get<CharacterMotor>() : nullptr;
    targetMotor_ = motor ? motor->handle<CharacterMotor>() : engine::Handle<CharacterMotor>();
    if (target) lastSeenAt_ = target->position();
}

// Returns another AI to fight, or null. A rival already being fought is kept while it is alive, in
// range and not hidden, without the view angle test, so the choice does not flicker between two at
// similar distances.
engine::SceneObject* AIController::Rival() {
    if (rivalRange <= 0) return nullptr;
    const engine::Vec3 at = object().position();
    engine::SceneObject* current = sees_ ? target_.get() : nullptr;
    if (current && current != player_.get() && Alive(*current) && glm::distance(current->position(), at) <= rivalRange &&
        CanSee(*current))
        return current;
    const double now = engine().time().time;
    if (now < nextRivalLook_) return nullptr;
    // Between looks the answer is null, which keeps the pass over the roster rare.
    nextRivalLook_ = now + rivalLook;
    engine::SceneObject* best = nullptr;
    // Starting at rivalRange makes the same comparison enforce both the range and the nearest
    // choice.
    float bestDistance = rivalRange;
    for (const engine::Handle<AIController>& h : engine().service<AIRoster>().members()) {
        AIController* other = h.get();
        if (!other || other == this || other->mode_ == Mode::Dead) continue;
        engine::SceneObject& o = other->object();
        const float d = glm::distance(o.position(), at);
        if (d < bestDistance && Alive(o) && InView(o.position())) best = &o, bestDistance = d;
    }
    // One ray, for the nearest: a rival hidden behind something is left for a later look.
    return best && CanSee(*best) ? best : nullptr;
}

// True when an active zone exists and the character is beyond its radius. `centre` is written only
// then, at the character's own height, because the zone is a flat circle.
bool AIController::OutsideZone(engine::Vec3& centre) {
    AIMotor* motor = motor_.get();
    ZoneSource* zone = motor ? motor->zone() : nullptr;
    if (!zone || !zone->ZoneActive()) return false;
    engine::Vec3 p = object().position();
    const engine::Vec2 zoneCentre = zone->ZoneCentre();
    if (glm::length(engine::Vec2(p.x, p.z) - zoneCentre) <= zone->ZoneRadius()) return false;
    centre = engine::Vec3(zoneCentre.x, p.y, zoneCentre.y);
    return true;
}

// Aims for a random mesh point around the centre, drawn with half the zone's radius, so that the
// walk does not end right at the edge. Falls back to the centre itself when there is no mesh or
// the draw fails.
engine::Vec3 AIController::PointInsideZone(engine::Vec3 centre) {
    AIMotor* motor = motor_.get();
    ZoneSource* zone = motor ? motor->zone() : nullptr;
    if (!zone) return centre;
    if (NavMeshSurface* nav = NavMeshSurface::Find(engine()))
        if (auto q = nav->mesh().RandomPointAround(centre, zone->ZoneRadius() * 0.5f, random_)) return *q;
    return centre;
}

void AIController::Wander() {
    const double now = engine().time().time;
    if (corner_ < path_.size() || now < pauseUntil_) return;
    NavMeshSurface* nav = NavMeshSurface::Find(engine());
    if (!nav) {
        reportErrorOnce("finds no navigation mesh in the scene; the AI does not wander");
        return;
    }
    AIMotor* motor = motor_.get();
    ZoneSource* zone = motor ? motor->zone() : nullptr;
    const bool zoneActive = zone && zone->ZoneActive();
    auto inZone = [&](engine::Vec3 p) {
        return !zoneActive || glm::length(engine::Vec2(p.x, p.z) - zone->ZoneCentre()) <= zone->ZoneRadius();
    };
    // A few draws nearby for a point inside the zone; failing that, one well inside
    // it, so that wandering never leads out of the zone.
    std::optional<engine::Vec3> goal;
    // Stops at the first point inside the zone. A failed draw leaves goal empty and uses up one of
    // the four tries.
    for (int i = 0; i < 4 && !(goal && inZone(*goal)); ++i)
        goal = nav->mesh().RandomPointAround(object().position(), wanderRadius, random_);
    if (goal && !inZone(*goal)) {
        engine::Vec2 c = zone->ZoneCentre();
        goal = nav->mesh().RandomPointAround(engine::Vec3(c.x, object().position().y, c.y), zone->ZoneRadius() * 0.7f,
                                             random_);
    }
    if (goal) GoTo(*goal);
    // The pause counts from the start of the walk, and it is set even if no goal was found. The
    // next walk needs both the pause over and the path used up.
    pauseUntil_ = now + wanderPause;
}

// ---- Moving ----

void AIController::GoTo(engine::Vec3 goal) {
    NavMeshSurface* nav = NavMeshSurface::Find(engine());
    path_ = nav ? nav->mesh().FindPath(object().position(), goal) : std::vector<engine::Vec3>{};
    if (path_.empty()) path_ = {goal};  // off the mesh: straight there
    corner_ = 0;
    // Each new path gets a fresh progress window, so time spent standing before it does not count
    // as being stuck.
    progressCheckAt_ = engine().time().time + kProgressWindow;
    progressFrom_ = object().position();
}

// Only the path is dropped here; the next Steer sees it empty and zeroes the motor's input.
void AIController::Stop() {
    path_.clear();
    corner_ = 0;
}

std::vector<engine::Vec3> AIController::pathAhead() const {
    if (corner_ >= path_.size()) return {};
    return {path_.begin() + static_cast<long>(corner_), path_.end()};
}

void AIController::onPhysicsStep() {
    if (mode_ != Mode::Dead) Steer();
}

void AIController::Steer() {
    AIMotor* motor = motor_.get();
    if (!motor) return;
    engine::Vec3 p = object().position();
    while (corner_ < path_.size() && Flat(path_[corner_] - p) < kArriveDistance) ++corner_;
    if (corner_ >= path_.size()) {
        motor->input = engine::Vec2(0);
        motor->moveDirection = engine::Vec3(0);
        return;
    }
    // Stuck against something the mesh does not know: give the path up; the next
    // decision picks another.
    const double now = engine().time().time;
    if (now >= progressCheckAt_) {
        // Covering under 0.5 metres in 2 seconds counts as stuck.
        if (Flat(p - progressFrom_) < kMinProgress) {
            Stop();
            return;
        }
        progressCheckAt_ = now + kProgressWindow;
        progressFrom_ = p;
    }
    engine::Vec3 d = path_[corner_] - p;
    d.y = 0;
    // Corners nearer than kArriveDistance were skipped above, so the vector is at least 0.8 long
    // and can be normalized.
    motor->moveDirection = glm::normalize(d);
    motor->input = engine::Vec2(0, 1);
}

// ---- Hearing, hits and cover ----

void AIController::Face(engine::Vec3 point) {
    const engine::Vec3 d = point - object().position();
    // A point straight above or below gives no heading, so the present one is kept.
    if (glm::length(engine::Vec2(d.x, d.z)) > 1e-3f) object().setEuler(engine::Vec3(0, glm::degrees(std::atan2(d.x, d.z)), 0));
}

void AIController::Hear(engine::SceneObject* player) {
    const Shooter* gun = player ? player->get<Shooter>() : nullptr;
    if (!gun || gun->shotsFired() == 0) return;
    const Shooter::Shot& shot = gun->lastShot();
    const double now = engine().time().time;
    // Each shot is handled once, and one older than a second is ignored. Since only the last shot
    // is read, a burst between two decisions counts as one.
    if (shot.time <= heardShotAt_ || now - shot.time > 1) return;
    if (glm::distance(shot.origin, object().position()) > hearingRange) return;
    // Marked as heard even if the character is too busy to respond, so the same shot does not draw
    // it away later.
    heardShotAt_ = shot.time;
    if (sees_ || mode_ == Mode::Cover || mode_ == Mode::ReturnToZone) return;
    Trace("heard");
    Face(shot.origin);
    // Off to where the shot came from, unless it sees the shooter from here.
    lastSeenAt_ = player->position();
    // With hunting_ and Chase set, the same Think walks to lastSeenAt_ if Sense finds no target.
    hunting_ = true;
    mode_ = Mode::Chase;
}

// Reacts to a hit: flinch, turn to the sender if nothing is in sight, then try to find cover.
// Damage not marked for a hit reaction is ignored, and without a known sender the flinch is all
// that happens.
void AIController::Damaged() {
    AIMotor* motor = motor_.get();
    if (!motor || motor->isDead || !motor->lastDamage.hitReaction) return;
    const engine::SceneObject* from = motor->lastDamage.sender.get();
    const double now = engine().time().time;
    Flinch(now);
    if (!from) return;
    threat_ = from->position();
    if (!sees_) Face(threat_);
    if (from != player_.get()) nextRivalLook_ = 0;  // shot by another AI: it looks for it next
    if (mode_ == Mode::Cover || mode_ == Mode::ReturnToZone || mode_ == Mode::Dead || now < noCoverUntil_) return;
    engine::Vec3 cover;
    if (!FindCover(threat_, cover)) {
        // A failed search may cost dozens of rays, so hits during coverRetry do not start another.
        noCoverUntil_ = now + coverRetry;
        return;
    }
    Trace("cover");
    SetCrouch(false);
    GoTo(cover);
    mode_ = Mode::Cover;
    // Clears the deadline of an earlier stay, which would otherwise end this one on arrival.
    coverUntil_ = 0;
}

void AIController::Flinch(double now) {
    // The same deadline drives the lean in onFrame and holds fire in Attack; another hit restarts
    // it in full.
    flinchUntil_ = now + flinchTime;
}

bool AIController::FindCover(engine::Vec3 threat, engine::Vec3& cover) {
    // Points on rings round the character, nearest ring first, on the walkable
    // ground; cover is one the threat's line of sight to a crouching head meets a
    // building or a tree before it.
    NavMeshSurface* nav = NavMeshSurface::Find(engine());
    engine::PhysicsWorld& world = engine().service<engine::Physics>().worldOf(object());
    const engine::Vec3 eye = threat + engine::Vec3(0, 1.5f, 0);
    const engine::Vec3 at = object().position();
    constexpr int kDirections = 12;
    // A coverRadius of 12 tries rings at 4, 8 and 12 metres, with a point every 30 degrees.
    for (float ring : {coverRadius / 3, coverRadius * 2 / 3, coverRadius}) {
        for (int k = 0; k < kDirections; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kDirections;
            engine::Vec3 p = at + engine::Vec3(std::cos(a), 0, std::sin(a)) * ring;
            if (nav) {
                auto ground = nav->mesh().NearestPoint(p, 2);
                // No walkable ground near the point, so it could not be reached over the mesh.
                if (!ground) continue;
                p = *ground;
            }
            const engine::Vec3 head = p + engine::Vec3(0, eyeHeight - crouchDrop, 0);
            const engine::Vec3 d = head - eye;
            const float length = glm::length(d);
            // Too close to the threat to serve as cover.
            if (length < 2) continue;
            // The ray stops 0.3 metres short of the head, so a surface touching the head or behind
            // it does not pass for cover.
            auto hit = world.raycast(eye, d, length - 0.3f);
            if (!hit) continue;
            const engine::SceneObject* o = hit->object();
            if (!o || o->getInParents<CharacterMotor>()) continue;  // a character is no cover
            cover = p;
            return true;
        }
    }
    return false;
}

void AIController::SetCrouch(bool on) {
    // Repeated calls change nothing, so Think can ask for a crouch at each decision.
    if (on == crouched_) return;
    crouched_ = on;
    if (AIMotor* motor = motor_.get()) motor->Crouch(on);
    if (engine::SceneObject* u = upper_.get()) u->setLocalPosition(upperRest_ - engine::Vec3(0, on ? crouchDrop : 0, 0));
}

// ---- Fighting ----

void AIController::Attack(engine::SceneObject& player, float dt) {
    // Shots leave from a little below the eye, so a target that is seen may still be shielded from
    // the shot by a low edge.
    engine::Vec3 origin = object().position() + engine::Vec3(0, EyeHeight() - 0.25f, 0);
    engine::Vec3 aim = player.position() + engine::Vec3(0, aimHeight, 0);
    engine::Vec3 d = aim - origin;
    const float yaw = engine::YawFromQuat(object().rotation());
    float error = YawError(yaw, d);
    // Standing, the AI turns to the player itself; walking, the motor turns it
    // along the path, which leads to the player.
    if (corner_ >= path_.size()) {
        // The turn is limited by speed: at 180 degrees a second and a frame of 0.02 seconds, an
        // error of 10 shrinks by 3.6 to 6.4, which is then compared with aimTolerance.
        const float step = turnSpeed * dt;
        const float turn = std::clamp(error, -step, step);
        object().setEuler(engine::Vec3(0, yaw + turn, 0));
        error -= turn;
    }
    Shooter* shooter = shooter_.get();
    if (!shooter || std::abs(error) > aimTolerance || glm::length(d) > shooter->Range()) return;
    // Holds fire until the target has been in sight for reactionTime and any flinch is over.
    if (engine().time().time - seenSince_ < reactionTime || engine().time().time < flinchUntil_) return;
    // A little spread: turn the aim by a random small angle about two axes.
    std::normal_distribution<float> spread(0, glm::radians(aimError));
    engine::Vec3 dir = glm::normalize(d);
    dir = glm::angleAxis(spread(random_), engine::Vec3(0, 1, 0)) * dir;
    // The second axis is level and at right angles to the aim, so this spread goes up and down.
    // The small addend keeps normalize from a zero vector when the aim is vertical.
    dir = glm::angleAxis(spread(random_), glm::normalize(glm::cross(dir, engine::Vec3(0, 1, 0)) + 1e-6f)) * dir;
    shooter->Fire(origin, dir);
}

// ---- Dying ----

void AIController::Died() {
    // Dead is a final mode: onFrame and onPhysicsStep return at once, and other AIs skip this one
    // as a rival.
    mode_ = Mode::Dead;
    sees_ = false;
    Stop();
    // A negative removeAfterDeath leaves the body in the scene.
    if (removeAfterDeath >= 0) callLater("RemoveBody", removeAfterDeath);
}

void AIController::RemoveBody() { object().destroy(); }

// Restarts the random sequence, so wander points and aim spread repeat for the same seed and the
// same course of events.
void AIController::Reseed(int value) {
    seed = value;
    random_.seed(static_cast<unsigned>(value));
}

void AIController::Trace(const char* op) const {
    // The record is put together only while "ai" tracing is on, so calls cost little otherwise.
    if (engine().tracing("ai")) engine().trace({{"kind", "ai"}, {"op", op}, {"name", object().name()}});
}
