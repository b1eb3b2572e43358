/*
 * Brings enemies into the match over time, up to a total limit. When the interval is over, onFrame
 * runs Attempt, whose SpawnOne calls take a place from NextPlace and hand it to SpawnAt.
 * SpawnNearPlayer picks its own place and goes straight to SpawnAt, so both paths share its
 * counting, seeding and death hook. The counter spawned_ drives the limit, the template's turn,
 * the name and the enemy's seed.
 */
#include "framework/EnemySpawner.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Check.h"

#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ResourceStore.h"
#include "framework/AIController.h"
#include "framework/CharacterMotor.h"
#include "framework/NavMeshSurface.h"

#include <fmt/format.h>

#include <cmath>

void EnemySpawner::Describe(engine::ClassBuilder<EnemySpawner>& c) {
    c.field("enemyTemplate", &EnemySpawner::enemyTemplate)
        .field("enemyVariants", &EnemySpawner::enemyVariants)
        .field("maxEnemies", &EnemySpawner::maxEnemies)
        .field("perAttempt", &EnemySpawner::perAttempt)
        .field("attemptInterval", &EnemySpawner::attemptInterval)
        .field("spawnPoints", &EnemySpawner::spawnPoints)
        .field("spawnRadius", &EnemySpawner::spawnRadius)
        .field("minPlayerDistance", &EnemySpawner::minPlayerDistance)
        .field("seed", &EnemySpawner::seed)
        .field("onEnemyEntered", &EnemySpawner::onEnemyEntered)
        .field("onEnemyDied", &EnemySpawner::onEnemyDied)
        .method("Attempt", &EnemySpawner::Attempt)
        .method("SetMaxEnemies", &EnemySpawner::SetMaxEnemies)
        .method("SpawnNearPlayer", &EnemySpawner::SpawnNearPlayer);
}

void EnemySpawner::onCreate() {
    random_.seed(static_cast<unsigned>(seed));
    nextAttemptTime_ = engine().time().time + attemptInterval;
}

void EnemySpawner::onFrame() {
    if (engine().time().time < nextAttemptTime_) return;
    // Counted from now, not from the missed due time, so a long frame brings one attempt and no
    // catching up. The floor holds an interval of 0 or below to about 50 attempts a second.
    nextAttemptTime_ = engine().time().time + std::max(attemptInterval, 0.02f);
    Attempt();
}

// A failed SpawnOne ends the attempt early. With 18 of 20 spawned and perAttempt 5, two are made.
int EnemySpawner::Attempt() {
    if (canSpawn && !canSpawn()) return 0;
    int made = 0;
    while (made < perAttempt && spawned_ < maxEnemies && SpawnOne()) ++made;
    return made;
}

bool EnemySpawner::NextPlace(engine::Vec3& at) {
    // One full round at most, skipping points that are gone. nextPoint_ carries over between
    // calls: with three points and nextPoint_ at 4, index 1 is tried, then 2, then 0.
    for (size_t tries = 0; tries < spawnPoints.size(); ++tries) {
        engine::SceneObject* p = spawnPoints[nextPoint_++ % spawnPoints.size()].get();
        if (p) return at = p->position(), true;
    }
    // Points that were set but are all gone do not fall back to the mesh.
    if (!spawnPoints.empty()) return false;
    NavMeshSurface* surface = NavMeshSurface::Find(engine());
    if (!surface) return false;
    engine::SceneObject* player = engine().findWithTag("Player");
    engine::Vec3 centre = object().position();
    // A few draws for a point away from the player; the last one is taken anyway.
    constexpr int kDraws = 8;
    for (int i = 0; i < kDraws; ++i) {
        std::optional<engine::Vec3> p = surface->mesh().RandomPointAround(centre, spawnRadius, random_);
        if (!p) return false;
        at = *p;
        if (!player) return true;
        engine::Vec3 d = at - player->position();
        // Height is left out, so a point straight above the player counts as near.
        if (glm::length(engine::Vec2(d.x, d.z)) >= minPlayerDistance) return true;
    }
    return true;
}

bool EnemySpawner::SpawnOne() {
    engine::Vec3 at;
    if (!NextPlace(at)) {
        reportErrorOnce(spawnPoints.empty() ? "has no spawn points and no navigation mesh; no enemy is spawned"
                                            : "finds every spawn point gone; no enemy is spawned");
        return false;
    }
    return SpawnAt(at);
}

bool EnemySpawner::SpawnNearPlayer(float distance) {
    engine::SceneObject* player = engine().findWithTag("Player");
    CHECK_OR_RETURN_VALUE(player, false, "no object tagged 'Player'; no enemy is spawned near it");
    engine::Vec3 ahead = player->forward();
    ahead.y = 0;
    // A player facing straight up or down has no level direction, and normalizing a zero vector
    // gives NaN.
    if (glm::length(ahead) < 1e-4f) ahead = engine::Vec3(0, 0, 1);
    engine::Vec3 at = player->position() + glm::normalize(ahead) * distance;
    if (NavMeshSurface* surface = NavMeshSurface::Find(engine()))
        if (std::optional<engine::Vec3> ground = surface->mesh().NearestPoint(at, std::abs(distance))) at = *ground;
    if (!SpawnAt(at)) return false;
    // Staged to fight: it faces the player.
    const engine::Vec3 to = player->position() - at;
    // Relies on the enemy SpawnAt just made being the last child. Yaw 0 faces +z, so a player on
    // the enemy's +x side gives atan2(1, 0), 90 degrees.
    if (engine::SceneObject* enemy = object().child(object().childCount() - 1))
        enemy->setEuler(engine::Vec3(0, glm::degrees(std::atan2(to.x, to.z)), 0));
    return true;
}

bool EnemySpawner::SpawnAt(engine::Vec3 at) {
    // With two variants the turns run template, first variant, second variant, template. spawned_
    // rises only once an enemy is made, so a failure keeps the same turn.
    const size_t turn = static_cast<size_t>(spawned_) % (enemyVariants.size() + 1);
    const std::string& made = turn == 0 ? enemyTemplate : enemyVariants[turn - 1];
    engine::SceneObject* enemy = engine().resources().instantiate(made, &object());
    CHECK_OR_RETURN_VALUE(enemy, false, ".enemyTemplate '{}' could not be made; no enemy is spawned", made);
    ++spawned_;
    enemy->setName(fmt::format("{}_{:02}", enemy->name(), spawned_));
    enemy->setPosition(at + engine::Vec3(0, 0.2f, 0));  // clear of the ground's small height error
    ++alive_;
    // Each enemy draws its own numbers, the same in every run.
    if (AIController* ai = enemy->get<AIController>()) ai->Reseed(seed * 1000 + spawned_);
    if (CharacterMotor* motor = enemy->get<CharacterMotor>()) {
        engine::Handle<EnemySpawner> self = handle<EnemySpawner>();
        engine::Handle<engine::SceneObject> who = enemy->handle();
        // Here this is only the hook's key; the body works through handles, so it does nothing
        // once the spawner or the enemy is gone.
        motor->onDead.Add(this, [self, who] {
            if (self && who) self->Died(*who);
        });
    } else {
        reportErrorf("'{}' has no CharacterMotor; its death will not be counted", enemy->path());
    }
    engine().trace({{"kind", "ai"}, {"op", "spawned"}, {"name", enemy->name()}, {"at", {at.x, at.z}}});
    // Fired last, so handlers find the enemy named, placed and counted; SpawnNearPlayer turns it
    // only afterwards.
    onEnemyEntered.fire();
    return true;
}

// Lowers alive_ but not spawned_, so a death makes no room under maxEnemies.
void EnemySpawner::Died(engine::SceneObject& enemy) {
    --alive_;
    engine().trace({{"kind", "ai"}, {"op", "died"}, {"name", enemy.name()}});
    onEnemyDied.fire();
}
