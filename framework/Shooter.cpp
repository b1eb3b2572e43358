/*
 * Fires, reloads and shows one weapon, with its figures read from the weapon kinds service.
 * Resolve() loads the kind and fills the magazine, and is asked again before each shot or reload,
 * so a changed weapon takes effect then. Fire() checks readiness, books the next shot's time,
 * casts a ray, applies damage through Hit(), then updates the motor's pose, effects, sounds and
 * records before it fires its hook. Reloads, the flash and the puff are kept as end times that
 * onFrame() compares with the engine's clock.
 */
#include "framework/Shooter.h"
#include "engine/core/ClassRegistry.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleEmitter.h"
#include "framework/CharacterMotor.h"
#include "framework/Gunfire.h"
#include "framework/SpatialSound.h"

#include <algorithm>

void Shooter::Describe(engine::ClassBuilder<Shooter>& c) {
    c.field("weapon", &Shooter::weapon)
        .field("catalogId", &Shooter::catalogId)
        .field("flashTime", &Shooter::flashTime)
        .field("puffTime", &Shooter::puffTime)
        .field("muzzle", &Shooter::muzzle)
        .method("Reload", &Shooter::Reload);
}

bool Shooter::Resolve() const {
    // The answer is kept for the current pair of names, failures included, so a bad weapon is
    // reported once and not at every Ready(). Changing either field starts over with a full
    // magazine.
    if (resolved_ && resolvedWeapon_ == weapon && resolvedCatalogId_ == catalogId) return known_;
    resolved_ = true;
    resolvedWeapon_ = weapon;
    resolvedCatalogId_ = catalogId;
    known_ = false;
    hitClip_ = shotClip_ = reloadClip_ = nullptr;
    rounds_ = 0;
    WeaponKinds& kinds = engine().service<WeaponKinds>();
    // A catalogue id other than 0 wins over the weapon's name.
    auto k = catalogId != 0 ? kinds.catalogWeapon(catalogId) : kinds.kind(weapon);
    if (!k) {
        if (kinds.fileFailed(catalogId != 0)) return false;  // the file's own error says why
        if (catalogId != 0)
            reportErrorf(".catalogId {} is no weapon of {}; this shooter does not fire", catalogId,
                         WeaponKinds::kCatalogFile);
        else
            reportErrorf(".weapon \"{}\" is no kind of {}; this shooter does not fire", weapon, WeaponKinds::kKindsFile);
        return false;
    }
    kind_ = *k;
    known_ = true;
    rounds_ = kind_.magazine;  // a new weapon comes loaded
    // A sound that fails to load leaves its clip null and the weapon usable; Play() passes over
    // null clips.
    for (auto [path, clip] : {std::pair{&kind_.hitSound, &hitClip_}, std::pair{&kind_.shotSound, &shotClip_},
                              std::pair{&kind_.reloadSound, &reloadClip_}}) {
        if (path->empty()) continue;
        std::string error;
        bool again = false;  // a file already named once
        *clip = engine().service<engine::Audio>().clip(*path, error, &again);
        if (!*clip && !again) reportErrorf(": the sound \"{}\" does not load: {}", *path, error);
    }
    return true;
}

// The weapon is read as the shooter is made, so that a bad weapon file shows when the
// scene loads rather than at the first shot.
void Shooter::onCreate() { Resolve(); }

bool Shooter::Ready() const {
    // A magazine of 0 means the weapon counts no rounds and never needs a reload. The tiny margin
    // keeps rounding in the summed times from delaying a shot by a frame.
    return Resolve() && !reloading() && (kind_.magazine == 0 || rounds_ > 0) &&
           engine().time().time + 1e-9 >= nextShotTime_;
}

float Shooter::reloadLeft() const {
    // The due time can already have passed before onFrame() completes the reload, so the rest is
    // held at 0.
    return reloading() ? static_cast<float>(std::max(0.0, reloadDoneAt_ - engine().time().time)) : 0.0f;
}

engine::Vec3 Shooter::MuzzlePoint(engine::Vec3 fallback) const {
    const engine::SceneObject* m = muzzle.get();
    return m && m->activeInTree() ? m->position() : fallback;
}

bool Shooter::Reload() {
    // A switched-off shooter is refused as well, since a reload is completed in onFrame().
    if (!Resolve() || reloading() || kind_.magazine == 0 || rounds_ >= kind_.magazine || !isActiveAndEnabled())
        return false;
    // Never 0: a reload is due at the earliest in the next frame.
    reloadDoneAt_ = engine().time().time + std::max(1e-3f, kind_.reloadTime);
    TellMotor();
    Play(reloadClip_, object().position());
    if (engine().tracing("reload"))
        engine().trace({{"kind", "reload"}, {"shooter", object().path()}, {"op", "start"}, {"rounds", rounds_}});
    return true;
}

void Shooter::FinishReload() {
    // Cleared before TellMotor(), so that the pose it passes on no longer shows a reload.
    reloadDoneAt_ = 0;
    rounds_ = kind_.magazine;
    TellMotor();
    if (engine().tracing("reload"))
        engine().trace({{"kind", "reload"}, {"shooter", object().path()}, {"op", "done"}, {"rounds", rounds_}});
}

bool Shooter::Fire(engine::Vec3 origin, engine::Vec3 direction) {
    if (!isActiveAndEnabled() || glm::length(direction) < 1e-6f) return false;
    // The reload started here makes Ready() fail on the next line, so such a pull returns false
    // without a shot.
    if (Resolve() && kind_.magazine > 0 && rounds_ == 0) Reload();  // a pull on an empty magazine
    if (!Ready()) return false;
    const double now = engine().time().time;
    const double interval = 1.0 / kind_.fireRate;
    // A shot that fell due within this frame counts from when it fell due, so a held
    // trigger keeps its cadence when frames do not fall on it; a later pull counts
    // from now.
    const bool heldThrough = now - nextShotTime_ <= engine().time().deltaTime + 1e-9;
    // With 10 shots a second the interval is 0.1. A shot due at 1.000 and fired in a frame at
    // 1.012 sets the next to 1.100, not 1.112, so the lateness does not add up. A pull at 2.000,
    // long after the due time, sets 2.100; counting from the old time would allow a burst to catch
    // up.
    nextShotTime_ = (heldThrough ? nextShotTime_ : now) + interval;
    ++shotsFired_;
    if (kind_.magazine > 0) --rounds_;
    // The length was checked on entry, so this cannot divide by zero.
    direction = glm::normalize(direction);

    engine::QueryFilter filter;
    filter.skip = object().get<engine::Rigidbody>();
    auto hits = engine().service<engine::Physics>().worldOf(object()).raycastAll(origin, direction, kind_.range, filter);
    Shot shot;
    shot.origin = origin;
    shot.time = now;
    float distance = kind_.range;
    for (const engine::RaycastHit& h : hits) {
        engine::SceneObject* o = h.object();
        // The shooter's own parts do not stop the shot. Only the first other object is hit, so
        // nothing behind it takes damage; this relies on the hits coming nearest first.
        if (!o || o == &object() || o->isDescendantOf(&object())) continue;
        Hit(h, shot);
        distance = h.distance;
        break;
    }
    // Stored before TellMotor(), which reads the shot's time from it.
    lastShot_ = shot;
    TellMotor();
    // The point a little ahead of the origin is used when there is no active muzzle.
    ShowFlash(origin + direction * 0.4f);
    if (shot.hitSomething) ShowPuff(shot);
    Play(shotClip_, origin);
    engine().service<Gunfire>().Record(object(), origin, now);
    Trace(shot, distance);
    // The last round starts the reload by itself, after the shot's own sound and trace, so the
    // trace shows 0 rounds.
    if (kind_.magazine > 0 && rounds_ == 0) Reload();
    // Comes last, so the hooks find the counters, the last shot and any reload already up to date.
    onFired.Fire();
    return true;
}

void Shooter::Hit(const engine::RaycastHit& h, Shot& shot) {
    engine::SceneObject* o = h.object();
    shot.hitSomething = true;
    shot.hit = o->handle();
    shot.point = h.point;
    // The motor is searched for upwards from the collider's object, so a hit on a body part counts
    // for the whole character.
    CharacterMotor* target = o->getInParents<CharacterMotor>();
    // A character already dead is treated like any surface: the shot stops there and raises dust,
    // but no damage, hit or kill is counted.
    if (!target || target->isDead) return;
    shot.hitCharacter = true;
    shot.damage = RollDamage();
    DamageRecord record;
    record.damageValue = shot.damage;
    record.damageType = kind_.name;
    record.sender = object().handle();
    target->TakeDamage(record);
    // Read after the damage is dealt. As dead targets were turned away above, true here means that
    // this shot killed, so one death is not counted twice.
    shot.killed = target->isDead;
    ++hits_;
    kills_ += shot.killed;
    Play(hitClip_, h.point);
    if (engine().tracing("hit"))
        engine().trace({{"kind", "hit"},
                        {"shooter", object().path()},
                        {"target", target->object().path()},
                        {"damage", shot.damage},
                        {"health", target->currentHealth}});
    if (shot.killed) engine().service<Gunfire>().RecordKill(object(), target->object());
    if (shot.killed && engine().tracing("kill"))
        engine().trace({{"kind", "kill"}, {"shooter", object().path()}, {"target", target->object().path()}});
}

float Shooter::RollDamage() {
    // An empty or reversed range gives the minimum as it stands; the distribution below needs its
    // bounds in order. A roll within a range is rounded to whole points, so 23.4 becomes 23.
    if (kind_.damageMax <= kind_.damageMin) return kind_.damageMin;
    std::uniform_real_distribution<float> d(kind_.damageMin, kind_.damageMax);
    return std::round(d(random_));
}

engine::SceneObject* Shooter::Marker(engine::Handle<engine::SceneObject>& held, const char* name, float size,
                                     engine::Color color, engine::SceneObject* parent) {
    // The marker is made at first use and then reused, so size, colour and parent count just for
    // the making. A handle whose object is gone leads to a new one.
    if (engine::SceneObject* m = held.get()) return m;
    engine::SceneObject* m = scene().createObject(name, parent);
    m->setLocalScale(engine::Vec3(size));
    auto* shape = m->add<engine::MeshShape>();
    shape->shape = engine::MeshKind::Sphere;
    shape->castShadows = false;
    // Each marker gets a material of its own, so ShowPuff() can recolour its puff without touching
    // another shooter's.
    shape->material = std::make_shared<engine::Material>();
    shape->material->shader = "unlit";
    shape->material->color = color;
    held = m->handle();
    return m;
}

void Shooter::ShowFlash(engine::Vec3 ahead) {
    // Under the character, so that it moves with the weapon while it shows.
    engine::SceneObject* f = Marker(flash_, "MuzzleFlash", 0.18f, engine::Color{1.0f, 0.85f, 0.3f, 1.0f}, &object());
    f->setPosition(MuzzlePoint(ahead));
    f->setActive(true);
    // A shot fired while the flash still shows moves this end time on, so quick fire keeps it lit.
    flashUntil_ = engine().time().time + flashTime;
    engine::ParticleEmitter& sparks = Effect(sparks_, true);
    sparks.object().setPosition(f->position());
    sparks.object().setRotation(object().rotation());
    sparks.emit(6);
}

// Builds the emitter at first use and returns the same one afterwards; the look is set once, and
// sparks or dust then come in bursts by emit(). The slot has to belong to the kind asked for,
// since an existing object is returned without looking at the flag.
engine::ParticleEmitter& Shooter::Effect(engine::Handle<engine::SceneObject>& slot, bool sparks) {
    if (engine::SceneObject* o = slot.get()) return *o->get<engine::ParticleEmitter>();
    engine::SceneObject* o = scene().createObject(sparks ? "ShotSparks" : "HitDust");
    auto* e = o->add<engine::ParticleEmitter>();
    struct Look {
        float life, speed, spread, gravity, drag, startSize, endSize;
        engine::Color startColor, endColor;
        engine::ParticleBlend blend;
    };
    // Sparks: hot bits thrown forward, gone in a tenth of a second. The dust: thrown up
    // from the surface, settling.
    static const Look kSparks{0.12f, 6, 25, 0, 0, 0.08f, 0.02f, {1, 0.85f, 0.4f, 1}, {1, 0.4f, 0.1f, 0},
                              engine::ParticleBlend::Additive};
    static const Look kDust{0.6f, 1.5f, 180, 3, 2, 0.15f, 0.6f, {0.55f, 0.5f, 0.42f, 0.7f}, {0.6f, 0.56f, 0.5f, 0},
                            engine::ParticleBlend::Alpha};
    const Look& l = sparks ? kSparks : kDust;
    // The emitter is silent until a shot calls emit().
    e->playOnStart = false;
    e->life = l.life;
    e->speed = l.speed;
    e->spread = l.spread;
    e->gravity = l.gravity;
    e->drag = l.drag;
    e->startSize = l.startSize;
    e->endSize = l.endSize;
    e->startColor = l.startColor;
    e->endColor = l.endColor;
    e->blend = l.blend;
    e->maxParticles = 64;
    slot = o->handle();
    return *e;
}

void Shooter::ShowPuff(const Shot& shot) {
    // A character hit puffs red, anything else dust. It stays where the shot hit,
    // whatever the shooter does next: it is no child of the shooter's.
    engine::SceneObject* p = Marker(puff_, "HitPuff", 0.2f, engine::Color{0.7f, 0.65f, 0.55f, 1.0f}, nullptr);
    // The colour is set on every hit because the one puff serves characters and surfaces in turn.
    if (auto* shape = p->get<engine::MeshShape>())
        shape->material->color = shot.hitCharacter ? engine::Color{0.85f, 0.1f, 0.08f, 1.0f}
                                                   : engine::Color{0.7f, 0.65f, 0.55f, 1.0f};
    p->setPosition(shot.point);
    p->setActive(true);
    puffUntil_ = engine().time().time + puffTime;
    // Off a character a few small red drops, not a cloud that hides what is behind.
    engine::ParticleEmitter& dust = Effect(dust_, false);
    // The dust emitter is shared in the same way, so all values that differ between the two looks
    // are set before each burst; one left out would carry over from the previous hit.
    dust.startColor = shot.hitCharacter ? engine::Color{0.7f, 0.08f, 0.06f, 0.8f} : engine::Color{0.55f, 0.5f, 0.42f, 0.7f};
    // The same colour at zero alpha, so the particles fade out without changing hue.
    dust.endColor = engine::Color{dust.startColor.r, dust.startColor.g, dust.startColor.b, 0};
    dust.startSize = shot.hitCharacter ? 0.06f : 0.15f;
    dust.endSize = shot.hitCharacter ? 0.12f : 0.6f;
    dust.object().setPosition(shot.point);
    dust.emit(shot.hitCharacter ? 5 : 10);
}

void Shooter::onFrame() {
    const double now = engine().time().time;
    // The due time is absolute, so a reload that falls due while the shooter is switched off is
    // completed in its first frame afterwards.
    if (reloading() && now + 1e-9 >= reloadDoneAt_) FinishReload();
    engine::SceneObject* f = flash_.get();
    if (f && f->activeSelf() && now >= flashUntil_) f->setActive(false);
    engine::SceneObject* p = puff_.get();
    if (p && p->activeSelf() && now >= puffUntil_) p->setActive(false);
}

void Shooter::onDisabled() {
    // The end times are checked in onFrame(), so effects still showing are hidden here rather than
    // left standing.
    if (engine::SceneObject* f = flash_.get()) f->setActive(false);
    if (engine::SceneObject* p = puff_.get()) p->setActive(false);
}

void Shooter::onDestroy() {
    // The puff has no parent in the shooter's tree, so it would outlive the shooter if it were not
    // destroyed here.
    if (engine::SceneObject* p = puff_.get()) p->destroy();
    TellMotor(true);
}

void Shooter::TellMotor(bool gone) {
    CharacterMotor* m = object().get<CharacterMotor>();
    if (!m) return;
    // The motor gets the whole pose anew after each shot and each change of the reload. The first
    // value tells whether there was a shot at all, as the time alone could not; once the shooter
    // is gone, a default pose clears everything.
    m->weaponPose = gone ? CharacterMotor::WeaponPose{}
                         : CharacterMotor::WeaponPose{shotsFired_ > 0, lastShot_.time, reloading()};
}

void Shooter::Play(const std::shared_ptr<const engine::SoundClip>& clip, engine::Vec3 at) {
    if (!clip || !isActiveAndEnabled()) return;
    engine::SoundPlayer* p = sound_.get();
    // One player, added at the first sound, serves the shot, hit and reload clips; it is told not
    // to play on creation because it has no clip yet.
    if (!p) {
        p = object().add<engine::SoundPlayer>();
        p->playOnCreate = false;
        sound_ = p->handle<engine::SoundPlayer>();
    }
    PlayAt(*p, clip, at);
}

// On a miss the hit is written as an empty value and the distance is the weapon's full range.
void Shooter::Trace(const Shot& shot, float distance) const {
    if (!engine().tracing("shot")) return;
    engine::SceneObject* hit = shot.hit.get();
    engine().trace({{"kind", "shot"},
                    {"shooter", object().path()},
                    {"weapon", kind_.name},
                    {"hit", hit ? engine::Json(hit->path()) : engine::Json()},
                    {"distance", distance},
                    {"rounds", rounds_}});
}
