#pragma once
// The enemy spawner: makes enemies from a template (a character with a motor) at
// the scene's spawn points, or at random walkable points of the navigation mesh
// around the spawner, until maxEnemies have entered the match.
//
// Every attemptInterval seconds of game time it makes one spawn attempt; an attempt
// makes up to perAttempt enemies. While the gate (canSpawn) says no, an attempt ends
// without an enemy; the match sets the gate. Each enemy that enters fires
// onEnemyEntered, and its death fires onEnemyDied once; the scene binds both (the
// match binds them to its enemy count).
//
// Trace: {"kind": "ai", "op": "spawned", "name", "at": [x, z]} per enemy.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Event.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

class EnemySpawner : public engine::Component {
public:
    std::string enemyTemplate = "Prefabs/Enemy";
    // Further looks of the enemy: when set, enemies are made from enemyTemplate and
    // these templates in turn.
    std::vector<std::string> enemyVariants;
    int maxEnemies = 20;     // enemies made in all
    int perAttempt = 20;     // enemies one attempt may make
    float attemptInterval = 1;  // seconds between attempts; the first comes after one interval
    // Where enemies appear, in turn; when empty, random walkable points within
    // spawnRadius metres of the spawner and at least minPlayerDistance from the player.
    std::vector<engine::Handle<engine::SceneObject>> spawnPoints;
    float spawnRadius = 450;
    float minPlayerDistance = 40;
    int seed = 1;

    engine::Event<> onEnemyEntered;
    engine::Event<> onEnemyDied;
    // Whether attempts may make enemies now; unset means always.
    std::function<bool()> canSpawn;

    static void Describe(engine::ClassBuilder<EnemySpawner>& c);

    // One spawn attempt now; the number of enemies it made.
    int Attempt();
    // Makes one enemy now, `distance` metres in front of the player (behind when
    // negative; on the walkable ground there when there is a navigation mesh),
    // facing the player, whatever the gate and the limit say: for a fight staged on
    // purpose. Counted and bound like any other enemy;
    // false, with an error logged, when there is no player or no enemy can be made.
    bool SpawnNearPlayer(float distance);
    // Changes how many enemies the match gets in all (those already made stay).
    void SetMaxEnemies(int count) { maxEnemies = count; }
    int spawned() const { return spawned_; }
    int alive() const { return alive_; }

protected:
    void onCreate() override;
    void onFrame() override;

private:
    bool SpawnOne();
    bool SpawnAt(engine::Vec3 at);
    bool NextPlace(engine::Vec3& at);
    void Died(engine::SceneObject& enemy);

    std::mt19937 random_;
    double nextAttemptTime_ = 0;
    int spawned_ = 0;
    int alive_ = 0;
    size_t nextPoint_ = 0;
};
