#pragma once
// A character's gun: one shot at a time along a ray, as fast as its weapon kind
// allows. A shot finds the first collider on the ray within range, passing over the
// shooter's own; when that collider belongs to a character, the character takes a
// DamageRecord and the hit sound plays. A wall in front of a character takes the
// shot. Every shot shows a short muzzle flash at the muzzle, with sparks, and a puff
// where it hit, with dust thrown up (red off a character), and its sound is heard from where it was fired (SpatialSound.h); the shot is
// recorded in the Gunfire service.
//
// Ammunition: a magazine holds the kind's `magazine` rounds (0: no magazine, never
// reloads). Each shot takes one; the shot that empties it starts a reload, and so
// does Reload() on a magazine that is not full. A reload takes the kind's reload
// time of game time, plays the reload sound, and no shot is fired until it is done.
//
// The weapon is a kind of the weapon table (`weapon`), or the catalog weapon with
// `catalogId` when that is set (see WeaponKinds.h), read when the shooter is made. An
// unknown weapon is one error in the log and the shooter never fires.
//
// Trace lines: {"kind": "shot", "shooter", "weapon", "hit": the object hit or null,
// "distance", "rounds": left in the magazine} for every shot, {"kind": "hit",
// "shooter", "target", "damage", "health"} for a character hit, {"kind": "kill",
// "shooter", "target"} for a hit that killed, and {"kind": "reload", "shooter", "op":
// "start" | "done", "rounds"}.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/Hooks.h"
#include "framework/WeaponKinds.h"

#include <random>
#include <string>

namespace engine {
class ParticleEmitter;
class SceneObject;
class SoundPlayer;
struct SoundClip;
struct RaycastHit;
}  // namespace engine

class Shooter : public engine::Component {
public:
    std::string weapon = "Assault_Rifle";  // a kind of assets/weapons/kinds.json
    int catalogId = 0;                     // a catalog weapon_id; 0: shoot as `weapon`
    float flashTime = 0.05f;               // seconds the muzzle flash shows
    float puffTime = 0.15f;                // seconds the hit puff shows
    // Where the muzzle flash shows (the held weapon's muzzle, see HeldWeapon.h);
    // unset: a little ahead of where each shot leaves.
    engine::Handle<engine::SceneObject> muzzle;

    // What the last shot did, for the shooter's own logic (an AI, the bot).
    struct Shot {
        bool hitSomething = false;
        engine::Handle<engine::SceneObject> hit;  // the object whose collider was hit
        bool hitCharacter = false;
        bool killed = false;  // the character hit died of it
        engine::Vec3 origin{0};
        engine::Vec3 point{0};
        float damage = 0;
        double time = 0;  // game time of the shot
    };

    // After every shot fired (lastShot() tells what it did).
    Hooks onFired;

    static void Describe(engine::ClassBuilder<Shooter>& c);

    // Fires one shot from `origin` along `direction` if the weapon is ready (its
    // fire interval has passed, a round is in the magazine, no reload runs); true
    // when a shot was fired.
    bool Fire(engine::Vec3 origin, engine::Vec3 direction);
    bool Ready() const;
    // Starts a reload of a magazine that is not full; true when one started.
    bool Reload();
    bool reloading() const { return reloadDoneAt_ > 0; }
    // Seconds of the running reload still to go (0 when none runs).
    float reloadLeft() const;
    // Rounds left in the magazine, and its size (0: no magazine).
    int rounds() const {
        Resolve();
        return rounds_;
    }
    int magazine() const { return Resolve() ? kind_.magazine : 0; }
    // Where the muzzle is now: the muzzle object's position, else `fallback`.
    engine::Vec3 MuzzlePoint(engine::Vec3 fallback) const;
    // Metres a shot reaches; 0 while the weapon is unknown.
    float Range() const { return Resolve() ? kind_.range : 0; }
    // The weapon as it shoots (its name is the kind's).
    const WeaponKind& kind() const {
        Resolve();
        return kind_;
    }
    const Shot& lastShot() const { return lastShot_; }
    int shotsFired() const { return shotsFired_; }
    int hits() const { return hits_; }    // shots that hit a character
    int kills() const { return kills_; }  // of those, the ones that killed

protected:
    void onCreate() override;
    void onFrame() override;
    void onDisabled() override;
    void onDestroy() override;

private:
    // Reads the weapon when `weapon` or `catalogId` changed since the last read
    // (fields may be set after the component is made); true when it is known.
    bool Resolve() const;
    void Hit(const engine::RaycastHit& hit, Shot& shot);
    float RollDamage();
    void ShowFlash(engine::Vec3 at);
    void ShowPuff(const Shot& shot);
    // A particle emitter of this shooter's, made on first use under the scene's root
    // (its particles outlive the flash): the sparks at the muzzle, the dust at a hit.
    engine::ParticleEmitter& Effect(engine::Handle<engine::SceneObject>& slot, bool sparks);
    // A small glowing sphere kept in `held`, made on first use under `parent`
    // (nullptr: a root of the shooter's scene).
    engine::SceneObject* Marker(engine::Handle<engine::SceneObject>& held, const char* name, float size,
                                engine::Color color, engine::SceneObject* parent);
    void Play(const std::shared_ptr<const engine::SoundClip>& clip, engine::Vec3 at);
    void FinishReload();
    // Tells the character's motor on the object what its animator shows of the
    // weapon (CharacterMotor::weaponPose); `gone`: the weapon shows nothing.
    void TellMotor(bool gone = false);
    void Trace(const Shot& shot, float distance) const;

    mutable WeaponKind kind_;
    mutable bool known_ = false;
    mutable bool resolved_ = false;
    mutable std::string resolvedWeapon_;
    mutable int resolvedCatalogId_ = 0;
    mutable std::shared_ptr<const engine::SoundClip> hitClip_, shotClip_, reloadClip_;
    mutable int rounds_ = 0;
    double nextShotTime_ = -1e9;  // game time at which the weapon is ready again
    double reloadDoneAt_ = 0;     // game time the running reload ends; 0: none runs
    double flashUntil_ = 0;
    double puffUntil_ = 0;
    int shotsFired_ = 0;
    int hits_ = 0;
    int kills_ = 0;
    Shot lastShot_;
    std::minstd_rand random_{12345};
    engine::Handle<engine::SceneObject> flash_, sparks_;
    engine::Handle<engine::SceneObject> puff_, dust_;
    engine::Handle<engine::SoundPlayer> sound_;
};
