#include "match/PlayerBot.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "framework/PlayerInput.h"
#include "framework/PlayerShooting.h"
#include "framework/Shooter.h"
#include "framework/ThirdPersonCamera.h"
#include "framework/ZoneSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {
constexpr double kProgressPeriod = 1;   // seconds between headway checks
constexpr float kMinProgress = 0.5f;    // metres per check while walking
constexpr double kSidestepTime = 1.5;   // seconds
constexpr double kLookInterval = 0.1;  // seconds between looks for an enemy in sight
constexpr float kOutsideShare = 0.95f;  // of the radius: as good as outside
constexpr float kOnGroundDistance = 1.5f;  // metres above the ground that still count as on it
constexpr double kBlockedStep = 0.8;    // seconds it steps aside after a shot met a cover
}  // namespace

void PlayerBot::Describe(engine::ClassBuilder<PlayerBot>& c) {
    c.field("eyeHeight", &PlayerBot::eyeHeight)
        .field("aimHeight", &PlayerBot::aimHeight)
        .field("zoneMargin", &PlayerBot::zoneMargin)
        .field("zoneInner", &PlayerBot::zoneInner)
        .field("arriveDistance", &PlayerBot::arriveDistance)
        .field("sightRange", &PlayerBot::sightRange)
        .field("burstSpread", &PlayerBot::burstSpread)
        .field("reactionTime", &PlayerBot::reactionTime)
        .field("aimError", &PlayerBot::aimError);
}

void PlayerBot::HandOver(engine::Engine& engine, bool on) {
    engine::Scene& kept = engine.keptScene();
    PlayerBot* bot = nullptr;
    for (size_t i = 0; !bot && i < kept.rootCount(); ++i) bot = kept.root(i)->get<PlayerBot>();
    if (on && !bot) {
        engine::SceneObject* o = kept.createObject("PlayerBot");
        o->add<PlayerBot>();
    } else if (!on && bot) {
        bot->setEnabled(false);
        bot->object().destroy();
    }
    engine.log().infof("bot {}", on ? "on" : "off");
}

engine::Vec3 PlayerBot::Eye(const CharacterMotor& c, float height) const {
    return c.object().position() + engine::Vec3(0, height, 0);
}

CharacterMotor* PlayerBot::FindPlayer() {
    // The look-up by tag walks every object: done again only when the character
    // found last is gone (a new match brings a new one) or switched off.
    if (CharacterMotor* m = player_.get(); m && m->isActiveAndEnabled()) return m;
    engine::SceneObject* o = engine().findWithTag("Player");
    CharacterMotor* m = o ? o->get<CharacterMotor>() : nullptr;
    player_ = m ? m->handle<CharacterMotor>() : engine::Handle<CharacterMotor>();
    return m;
}

void PlayerBot::onFrame() {
    CharacterMotor* player = FindPlayer();
    // Only a living character on the ground (or just above it: running over bumps) is
    // the bot's to play; the descent plays itself.
    if (!player || player->isDead || player->isFreefall || player->isParachute ||
        player->groundDistance > kOnGroundDistance) {
        if (player) Stick(*player, engine::Vec3(0));
        SetState("idle");
        return;
    }
    Shooter* gun = player->object().get<Shooter>();
    CharacterMotor* enemy = gun ? Target(*player, *gun) : nullptr;
    // Between fights it reloads a magazine that is two-thirds spent.
    if (gun && !enemy && gun->rounds() * 3 < gun->magazine()) gun->Reload();
    const engine::Vec3 at = player->object().position();
    ZoneSource* zone = Zone(*player);
    if (zone && !zone->ZoneActive()) zone = nullptr;
    engine::Vec3 toCentre(0);
    float fromCentre = 0;
    if (zone) {
        const engine::Vec2 centre = zone->ZoneCentre();
        toCentre = engine::Vec3(centre.x - at.x, 0, centre.y - at.z);
        fromCentre = glm::length(toCentre);
    }
    // Outside the zone every step costs health: getting in comes before a fight.
    const bool outside = zone && fromCentre > zone->ZoneRadius() * kOutsideShare;
    if (enemy && !outside) {
        Fight(*player, *gun, *enemy);
        return;
    }
    // Once heading in it walks on to well inside, so that it does not hover at the margin.
    if (zone && fromCentre > zone->ZoneRadius() * (state_ == "zone" ? zoneInner : zoneMargin)) {
        SetState("zone");
        Walk(*player, toCentre, true);
        if (enemy) Shoot(*player, *gun, *enemy);
        return;
    }
    if (CharacterMotor* target = NearestEnemy(*player, zone)) {
        SetState("seek");
        Walk(*player, target->object().position() - at, false);
        return;
    }
    SetState("idle");
    Stick(*player, engine::Vec3(0));
}

void PlayerBot::onDisabled() {
    if (CharacterMotor* player = FindPlayer()) Stick(*player, engine::Vec3(0));
}

ZoneSource* PlayerBot::Zone(const CharacterMotor& player) const {
    engine::SceneObject* holder = player.circleMgr.get();
    for (size_t i = 0; holder && i < holder->componentCount(); ++i)
        if (auto* zone = dynamic_cast<ZoneSource*>(holder->component(i))) return zone;
    return nullptr;
}

CharacterMotor* PlayerBot::NearestEnemy(const CharacterMotor& player, const ZoneSource* zone) const {
    CharacterMotor* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::SceneObject* o : engine().findAllWithTag(kEnemyTag)) {
        CharacterMotor* m = o->get<CharacterMotor>();
        if (!m || m->isDead) continue;
        const engine::Vec3 p = o->position();
        // An enemy out near the edge is left to the zone.
        if (zone && glm::length(engine::Vec2(p.x, p.z) - zone->ZoneCentre()) > zone->ZoneRadius() * zoneMargin) continue;
        const float d = glm::distance(p, player.object().position());
        if (d < bestDistance) best = m, bestDistance = d;
    }
    return best;
}

bool PlayerBot::InSight(const CharacterMotor& player, const CharacterMotor& enemy) const {
    const engine::Vec3 from = Eye(player, eyeHeight);
    const engine::Vec3 to = Eye(enemy, aimHeight);
    engine::QueryFilter filter;
    filter.skip = player.object().get<engine::Rigidbody>();
    auto& world = engine().service<engine::Physics>().worldOf(player.object());
    for (const engine::RaycastHit& h : world.raycastAll(from, to - from, glm::distance(from, to) + 0.5f, filter)) {
        engine::SceneObject* o = h.object();
        if (!o || o == &player.object() || o->isDescendantOf(&player.object())) continue;
        return o->getInParents<CharacterMotor>() == &enemy;
    }
    return false;
}

CharacterMotor* PlayerBot::VisibleEnemy(CharacterMotor& player, const Shooter& gun) const {
    // Nearest first, so that only the rays up to the first enemy in sight are cast.
    std::vector<std::pair<float, CharacterMotor*>> near;
    const float reach = std::min(gun.Range(), sightRange);
    for (engine::SceneObject* o : engine().findAllWithTag(kEnemyTag)) {
        CharacterMotor* m = o->get<CharacterMotor>();
        if (!m || m->isDead) continue;
        const float d = glm::distance(Eye(player, eyeHeight), Eye(*m, aimHeight));
        if (d < reach) near.emplace_back(d, m);
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, m] : near)
        if (InSight(player, *m)) return m;
    return nullptr;
}

CharacterMotor* PlayerBot::Target(CharacterMotor& player, const Shooter& gun) {
    // A player looks round a few times a second, not every frame; between looks it
    // keeps to the enemy it saw.
    const double now = engine().time().time;
    if (now < nextLook_) {
        CharacterMotor* m = seen_.get();
        return m && !m->isDead ? m : nullptr;
    }
    nextLook_ = now + kLookInterval;
    CharacterMotor* m = VisibleEnemy(player, gun);
    if (m != seen_.get()) seenSince_ = now;
    seen_ = m ? m->handle<CharacterMotor>() : engine::Handle<CharacterMotor>();
    return m;
}

void PlayerBot::Fight(CharacterMotor& player, Shooter& gun, CharacterMotor& enemy) {
    SetState("fight", &enemy);
    const engine::Vec3 aim = Eye(enemy, aimHeight) - Eye(player, eyeHeight);
    const float yaw = glm::degrees(std::atan2(aim.x, aim.z));
    player.object().setEuler(engine::Vec3(0, yaw, 0));
    const double now = engine().time().time;
    if (now < blockedUntil_) {
        // Left, away from the shoulder the muzzle sits on, and on towards the enemy.
        const engine::Vec3 ahead = glm::normalize(engine::Vec3(aim.x, 0, aim.z) + engine::Vec3(1e-6f, 0, 0));
        Stick(player, glm::normalize(ahead + 1.5f * engine::Vec3(-ahead.z, 0, ahead.x)));
    } else {
        Stick(player, engine::Vec3(0));
    }
    if (now - seenSince_ < reactionTime) return;
    const int fired = gun.shotsFired();
    Shoot(player, gun, enemy);
    if (gun.shotsFired() == fired) return;
    const Shooter::Shot& shot = gun.lastShot();
    if (shot.hitSomething && !shot.hitCharacter &&
        glm::distance(shot.origin, shot.point) + 1 < glm::distance(shot.origin, enemy.object().position()))
        blockedUntil_ = now + kBlockedStep;
}

void PlayerBot::AimCamera(CharacterMotor& player, engine::Vec3 target) {
    PlayerInput* input = player.object().get<PlayerInput>();
    ThirdPersonCamera* cam = input ? input->camera() : nullptr;
    if (!cam) return;
    // The camera's place depends on its angles (it sits over the shoulder): a few
    // rounds of turning towards the target from where it is bring the crosshair on it.
    for (int i = 0; i < 3; ++i) {
        const engine::Vec3 d = target - cam->object().position();
        cam->horizontalAngle = glm::degrees(std::atan2(d.x, d.z));
        cam->verticalAngle = std::clamp(glm::degrees(std::atan2(-d.y, glm::length(engine::Vec2(d.x, d.z)))),
                                        cam->minVerticalAngle, cam->maxVerticalAngle);
        cam->UpdateCamera(0);
    }
}

void PlayerBot::Shoot(CharacterMotor& player, Shooter& gun, const CharacterMotor& enemy) {
    PlayerShooting* trigger = player.object().get<PlayerShooting>();
    if (!trigger) {
        const engine::Vec3 from = Eye(player, eyeHeight);
        gun.Fire(from, Eye(enemy, aimHeight) - from);
        return;
    }
    if (!trigger->CanShoot()) return;
    // The thumb's error: the aim falls a little off the enemy, across and up or down.
    const engine::Vec3 target = Eye(enemy, aimHeight);
    const engine::Vec3 from = Eye(player, eyeHeight);
    const engine::Vec3 ahead = glm::normalize(target - from);
    const engine::Vec3 across = glm::normalize(glm::cross(ahead, engine::Vec3(0, 1, 0)) + engine::Vec3(1e-6f, 0, 0));
    std::normal_distribution<float> off(0, std::tan(glm::radians(aimError)) * glm::distance(target, from));
    AimCamera(player, target + across * off(random_) + engine::Vec3(0, off(random_), 0));
    // As a player taps: the next shot waits until the spread has closed again.
    if (trigger->spread() > burstSpread) return;
    trigger->FireAtCrosshair();
}

void PlayerBot::Walk(CharacterMotor& player, engine::Vec3 towards, bool hurry) {
    towards.y = 0;
    const float distance = glm::length(towards);
    if (distance < arriveDistance) {
        Stick(player, engine::Vec3(0));
        return;
    }
    const double now = engine().time().time;
    const engine::Vec3 at = player.object().position();
    if (state_ != walkedIn_) {  // a new walk: headway counts from here
        walkedIn_ = state_;
        lastPlace_ = at;
        progressCheckAt_ = now + kProgressPeriod;
    }
    if (now >= progressCheckAt_) {
        if (glm::distance(at, lastPlace_) < kMinProgress && now >= sidestepUntil_) {
            // Round an obstacle on one side; after a few tries that side is given up.
            sidestepUntil_ = now + kSidestepTime;
            if (++sidesteps_ % 3 == 0) sidestepSign_ = -sidestepSign_;
        }
        lastPlace_ = at;
        progressCheckAt_ = now + kProgressPeriod;
    }
    engine::Vec3 dir = towards / distance;
    if (now < sidestepUntil_) dir = glm::normalize(dir + sidestepSign_ * 1.5f * engine::Vec3(dir.z, 0, -dir.x));
    Stick(player, dir, hurry);
}

void PlayerBot::Stick(CharacterMotor& player, engine::Vec3 worldDirection, bool sprint) {
    // The stick is read relative to the camera's heading (see PlayerInput).
    PlayerInput* input = player.object().get<PlayerInput>();
    if (!input) return;
    engine().input().setButtonHeld(input->sprintInput.mobile, sprint);
    const ThirdPersonCamera* cam = input->camera();
    const float yaw = cam ? cam->horizontalAngle : 0;
    const engine::Quat heading = engine::QuatFromEuler(engine::Vec3(0, yaw, 0));
    const engine::Vec3 forward = heading * engine::Vec3(0, 0, 1), right = heading * engine::Vec3(1, 0, 0);
    engine().input().setAxis(input->horizontalAxis, glm::dot(worldDirection, right));
    engine().input().setAxis(input->verticalAxis, glm::dot(worldDirection, forward));
}

void PlayerBot::SetState(const std::string& state, const CharacterMotor* target) {
    const std::string targetPath = target ? target->object().path() : "";
    if (state == state_ && targetPath == target_) return;
    walkedIn_.clear();
    state_ = state;
    target_ = targetPath;
    engine::Json line{{"kind", "bot"}, {"state", state}};
    if (CharacterMotor* player = FindPlayer()) {
        const engine::Vec3 at = player->object().position();
        line["at"] = {std::round(at.x * 10.0) / 10, std::round(at.z * 10.0) / 10};
    }
    if (target) line["target"] = targetPath;
    engine().trace(line);
}
