#pragma once
// A character's gun: one shot at a time along a ray, as fast as its weapon kind
// allows. A shot finds the first collider on the ray within range, passing over the
// shooter's own; when that collider belongs to a character, the character takes a
// DamageRecord and the hit sound plays. A wall in front of a character takes the
// shot. Every shot shows a short muzzle flash in the world, with sparks, and a puff
// of dust where it hits.
//
// The weapon is a kind of the weapon table (`weapon`), or the catalog weapon with
// `catalogId` when that is set (see WeaponKinds.h), read when the shooter is made. An
// unknown weapon is one error in the log and the shooter never fires.
//
// Trace lines: {"kind": "shot", "shooter", "weapon", "hit": the object hit or null,
// "distance"} for every shot, and {"kind": "hit", "shooter", "target", "damage",
// "health"} for a character hit.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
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

    // What the last shot did, for the shooter's own logic (an AI, the bot).
    struct Shot {
        bool hitSomething = false;
        engine::Handle<engine::SceneObject> hit;  // the object whose collider was hit
        bool hitCharacter = false;
        engine::Vec3 point{0};
        float damage = 0;
    };

    static void Describe(engine::ClassBuilder<Shooter>& c);

    // Fires one shot from `origin` along `direction` if the weapon is ready (its
    // fire interval has passed); true when a shot was fired.
    bool Fire(engine::Vec3 origin, engine::Vec3 direction);
    bool Ready() const;
    // Metres a shot reaches; 0 while the weapon is unknown.
    float Range() const { return Resolve() ? kind_.range : 0; }
    // The weapon as it shoots (its name is the kind's).
    const WeaponKind& kind() const {
        Resolve();
        return kind_;
    }
    const Shot& lastShot() const { return lastShot_; }
    int shotsFired() const { return shotsFired_; }

protected:
    void onCreate() override;
    void onFrame() override;
    void onDisabled() override;

private:
    // Reads the weapon when `weapon` or `catalogId` changed since the last read
    // (fields may be set after the component is made); true when it is known.
    bool Resolve() const;
    void Hit(const engine::RaycastHit& hit, Shot& shot);
    float RollDamage();
    void ShowFlash(engine::Vec3 at);
    // A particle emitter of this shooter's, made on first use under the scene's root
    // (its particles outlive the flash): the sparks at the muzzle, the puff at a hit.
    engine::ParticleEmitter& Effect(engine::Handle<engine::SceneObject>& slot, bool sparks);
    void PlayHitSound();
    void Trace(const Shot& shot, float distance) const;

    mutable WeaponKind kind_;
    mutable bool known_ = false;
    mutable bool resolved_ = false;
    mutable std::string resolvedWeapon_;
    mutable int resolvedCatalogId_ = 0;
    mutable std::shared_ptr<const engine::SoundClip> hitClip_;
    double nextShotTime_ = -1e9;  // game time at which the weapon is ready again
    double flashUntil_ = 0;
    int shotsFired_ = 0;
    Shot lastShot_;
    std::minstd_rand random_{12345};
    engine::Handle<engine::SceneObject> flash_, sparks_, puff_;
    engine::Handle<engine::SoundPlayer> sound_;
};
