#pragma once
// The player played by the program, for headless runs: once the player character
// stands in the match it fights and stays in the safe zone. Every frame it
//   - looks (ten times a second) for the nearest living enemy (tag "AI") within its
//     sight range and its gun's range and in sight (a ray from its eyes reaches the
//     enemy first), turns to it, puts the crosshair on it and fires through it as
//     the player's trigger does, in bursts (waiting for the spread to close), after
//     reactionTime from first seeing it; when its shots meet something in front of
//     the enemy (the muzzle sits beside its eyes: a corner the eyes see past), it
//     steps to its left towards the enemy for a moment, firing as it goes;
//   - otherwise walks: towards the zone's centre when it is near or past the edge
//     (read from the safe zone the player's motor uses), sprinting and firing on the
//     way, until well inside; outside the zone this comes before any fight; else
//     towards the nearest enemy inside the zone. A character that makes no headway
//     steps aside for a moment.
// It walks through the mobile input layer's stick axes, as a finger would, and lets
// go of them when switched off, when the player dies or when there is no player.
// The bot lives in the scene that survives loads, so one bot plays every match it
// meets until it is taken away.
//
// Trace lines: {"kind": "bot", "state": "fight" | "zone" | "seek" | "idle", "at":
// the player's [x, z], "target": the enemy's path (fight only)} whenever its state
// changes.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <random>
#include <string>

class CharacterMotor;
class Shooter;
class ZoneSource;
namespace engine {
class Engine;
}

class PlayerBot : public engine::Component {
public:
    static constexpr const char* kEnemyTag = "AI";
    float eyeHeight = 1.5f;     // metres above the feet the bot looks and fires from
    float aimHeight = 1.1f;     // metres above an enemy's feet it aims at
    float zoneMargin = 0.75f;   // heads for the centre beyond this share of the radius
    float zoneInner = 0.5f;     // and walks on until within this share
    float arriveDistance = 3;   // metres: close enough to stop walking
    float sightRange = 80;      // metres it spots an enemy at, as a player on a phone would
    float burstSpread = 1.6f;   // degrees: it fires again once the spread is down to this
    float reactionTime = 0.3f;  // seconds from first seeing an enemy to the first shot
    float aimError = 0.7f;      // degrees: how far off the enemy a shot's aim may fall, as a thumb's is

    static void Describe(engine::ClassBuilder<PlayerBot>& c);

    // Hands the player to the bot (on: made, once, in the scene that survives loads)
    // or takes it back (off: the bot is destroyed and the stick let go).
    static void HandOver(engine::Engine& engine, bool on);

    const std::string& state() const { return state_; }

protected:
    void onFrame() override;
    void onDisabled() override;

private:
    CharacterMotor* FindPlayer();
    CharacterMotor* VisibleEnemy(CharacterMotor& player, const Shooter& gun) const;
    // The enemy to fight: the one in sight at the last look (a few looks a second).
    CharacterMotor* Target(CharacterMotor& player, const Shooter& gun);
    // The nearest living enemy, within the zone's margin when there is a zone.
    CharacterMotor* NearestEnemy(const CharacterMotor& player, const ZoneSource* zone) const;
    bool InSight(const CharacterMotor& player, const CharacterMotor& enemy) const;
    ZoneSource* Zone(const CharacterMotor& player) const;
    void Fight(CharacterMotor& player, Shooter& gun, CharacterMotor& enemy);
    // Turns the camera so that the crosshair is on the enemy and fires through it.
    void Shoot(CharacterMotor& player, Shooter& gun, const CharacterMotor& enemy);
    void AimCamera(CharacterMotor& player, engine::Vec3 target);
    // Walks towards a place (hurrying: sprinting), stepping round what blocks it.
    void Walk(CharacterMotor& player, engine::Vec3 towards, bool hurry);
    void Stick(CharacterMotor& player, engine::Vec3 worldDirection, bool sprint = false);
    void SetState(const std::string& state, const CharacterMotor* target = nullptr);
    engine::Vec3 Eye(const CharacterMotor& c, float height) const;

    std::string state_;
    engine::Handle<CharacterMotor> player_;
    engine::Handle<CharacterMotor> seen_;  // the enemy in sight at the last look
    std::minstd_rand random_{7};  // the aim's error
    double seenSince_ = 0;      // when seen_ was first seen
    double blockedUntil_ = 0;   // a shot met something short of the enemy: step aside until then
    double nextLook_ = 0;
    std::string target_;  // the path of the enemy fought, while fighting
    std::string walkedIn_;  // the state of the walk whose headway is measured
    engine::Vec3 lastPlace_{0};
    double progressCheckAt_ = 0;
    double sidestepUntil_ = 0;
    float sidestepSign_ = 1;
    int sidesteps_ = 0;
};
