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

#include <algorithm>

void Shooter::Describe(engine::ClassBuilder<Shooter>& c) {
    c.field("weapon", &Shooter::weapon).field("catalogId", &Shooter::catalogId).field("flashTime", &Shooter::flashTime);
}

bool Shooter::Resolve() const {
    if (resolved_ && resolvedWeapon_ == weapon && resolvedCatalogId_ == catalogId) return known_;
    resolved_ = true;
    resolvedWeapon_ = weapon;
    resolvedCatalogId_ = catalogId;
    known_ = false;
    hitClip_.reset();
    WeaponKinds& kinds = engine().service<WeaponKinds>();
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
    if (kind_.hitSound.empty()) return true;
    std::string error;
    hitClip_ = engine().service<engine::Audio>().clip(kind_.hitSound, error);
    if (!hitClip_) reportErrorf(": the hit sound does not load: {}", error);
    return true;
}

// The weapon is read as the shooter is made, so that a bad weapon file shows when the
// scene loads rather than at the first shot.
void Shooter::onCreate() { Resolve(); }

bool Shooter::Ready() const { return Resolve() && engine().time().time + 1e-9 >= nextShotTime_; }

bool Shooter::Fire(engine::Vec3 origin, engine::Vec3 direction) {
    if (!Ready() || !isActiveAndEnabled() || glm::length(direction) < 1e-6f) return false;
    const double now = engine().time().time;
    const double interval = 1.0 / kind_.fireRate;
    // A shot that fell due within this frame counts from when it fell due, so a held
    // trigger keeps its cadence when frames do not fall on it; a later pull counts
    // from now.
    const bool heldThrough = now - nextShotTime_ <= engine().time().deltaTime + 1e-9;
    nextShotTime_ = (heldThrough ? nextShotTime_ : now) + interval;
    ++shotsFired_;
    direction = glm::normalize(direction);

    engine::QueryFilter filter;
    filter.skip = object().get<engine::Rigidbody>();
    auto hits = engine().service<engine::Physics>().worldOf(object()).raycastAll(origin, direction, kind_.range, filter);
    Shot shot;
    float distance = kind_.range;
    for (const engine::RaycastHit& h : hits) {
        engine::SceneObject* o = h.object();
        if (!o || o == &object() || o->isDescendantOf(&object())) continue;
        Hit(h, shot);
        distance = h.distance;
        break;
    }
    lastShot_ = shot;
    ShowFlash(origin + direction * 0.4f);
    if (shot.hitSomething) {
        engine::ParticleEmitter& puff = Effect(puff_, false);
        puff.object().setPosition(shot.point);
        puff.emit(10);
    }
    Trace(shot, distance);
    return true;
}

void Shooter::Hit(const engine::RaycastHit& h, Shot& shot) {
    engine::SceneObject* o = h.object();
    shot.hitSomething = true;
    shot.hit = o->handle();
    shot.point = h.point;
    CharacterMotor* target = o->getInParents<CharacterMotor>();
    if (!target || target->isDead) return;
    shot.hitCharacter = true;
    shot.damage = RollDamage();
    DamageRecord record;
    record.damageValue = shot.damage;
    record.damageType = kind_.name;
    record.sender = object().handle();
    target->TakeDamage(record);
    PlayHitSound();
    engine().trace({{"kind", "hit"},
                    {"shooter", object().path()},
                    {"target", target->object().path()},
                    {"damage", shot.damage},
                    {"health", target->currentHealth}});
}

float Shooter::RollDamage() {
    if (kind_.damageMax <= kind_.damageMin) return kind_.damageMin;
    std::uniform_real_distribution<float> d(kind_.damageMin, kind_.damageMax);
    return std::round(d(random_));
}

void Shooter::ShowFlash(engine::Vec3 at) {
    engine::SceneObject* f = flash_.get();
    if (!f) {
        f = scene().createObject("MuzzleFlash", &object());
        f->setLocalScale(engine::Vec3(0.18f));
        auto* shape = f->add<engine::MeshShape>();
        shape->shape = engine::MeshKind::Sphere;
        shape->castShadows = false;
        shape->material = std::make_shared<engine::Material>();
        shape->material->shader = "unlit";
        shape->material->color = engine::Color{1.0f, 0.85f, 0.3f, 1.0f};
        flash_ = f->handle();
    }
    f->setPosition(at);
    f->setActive(true);
    flashUntil_ = engine().time().time + flashTime;
    engine::ParticleEmitter& sparks = Effect(sparks_, true);
    sparks.object().setPosition(at);
    sparks.object().setRotation(object().rotation());
    sparks.emit(6);
}

engine::ParticleEmitter& Shooter::Effect(engine::Handle<engine::SceneObject>& slot, bool sparks) {
    if (engine::SceneObject* o = slot.get()) return *o->get<engine::ParticleEmitter>();
    engine::SceneObject* o = scene().createObject(sparks ? "ShotSparks" : "HitPuff");
    auto* e = o->add<engine::ParticleEmitter>();
    struct Look {
        float life, speed, spread, gravity, drag, startSize, endSize;
        engine::Color startColor, endColor;
        engine::ParticleBlend blend;
    };
    // Sparks: hot bits thrown forward, gone in a tenth of a second. The puff: dust
    // thrown up from the surface, settling.
    static const Look kSparks{0.12f, 6, 25, 0, 0, 0.08f, 0.02f, {1, 0.85f, 0.4f, 1}, {1, 0.4f, 0.1f, 0},
                              engine::ParticleBlend::Additive};
    static const Look kPuff{0.6f, 1.5f, 180, 3, 2, 0.15f, 0.6f, {0.55f, 0.5f, 0.42f, 0.7f}, {0.6f, 0.56f, 0.5f, 0},
                            engine::ParticleBlend::Alpha};
    const Look& l = sparks ? kSparks : kPuff;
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

void Shooter::onFrame() {
    engine::SceneObject* f = flash_.get();
    if (f && f->activeSelf() && engine().time().time >= flashUntil_) f->setActive(false);
}

void Shooter::onDisabled() {
    if (engine::SceneObject* f = flash_.get()) f->setActive(false);
}

void Shooter::PlayHitSound() {
    if (!hitClip_) return;
    engine::SoundPlayer* p = sound_.get();
    if (!p) {
        p = object().add<engine::SoundPlayer>();
        p->playOnCreate = false;
        sound_ = p->handle<engine::SoundPlayer>();
    }
    p->playOnce(hitClip_);
}

void Shooter::Trace(const Shot& shot, float distance) const {
    engine::SceneObject* hit = shot.hit.get();
    engine().trace({{"kind", "shot"},
                    {"shooter", object().path()},
                    {"weapon", kind_.name},
                    {"hit", hit ? engine::Json(hit->path()) : engine::Json()},
                    {"distance", distance}});
}
