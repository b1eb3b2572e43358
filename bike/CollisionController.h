#pragma once
// The crash handling of the player's bike: contact sounds, the fatal crash (a
// contact with the road or a traffic car faster than `deadVelocity`), which freezes
// the bike and the traffic, hides the controls and ends the run after
// `respawnTime` seconds; and the score pop-ups of the run's awards.
//
// A fatal contact while the crash routine runs starts nothing more: the first crash
// ends the run.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <vector>

class GameManager;
namespace moto {
class TrafficSpawner;
class BikeInputSystem;
}

class CollisionController : public engine::Component {
public:
    engine::AssetRef collisionSound;
    engine::AssetRef deadSound;
    int maxDead = 1;
    int collisionDamage = 10;
    float deadVelocity = 30;
    engine::Handle<GameManager> manager;
    engine::Handle<engine::SceneObject> deadAnimation;  // the object of the crash animation's animator
    float respawnTime = 3;
    engine::AssetRef scorePrefab;
    engine::Handle<engine::SceneObject> scorePosition;
    engine::Handle<moto::TrafficSpawner> vehicleSpawner;
    engine::Handle<moto::BikeInputSystem> inputSystem;
    std::vector<engine::Handle<engine::SceneObject>> trafficVehicles;

    void Dead();
    engine::Routine ReSpawn();
    void SpawnScorePrefab(int score);
    // The bike's body began touching `other`'s collider at `relativeVelocity` (m/s).
    void OnContact(engine::SceneObject& other, engine::Vec3 relativeVelocity);

    bool crashing() const { return crashing_; }
    // Sounds played so far (the collision sound, the crash sound).
    int collisionPlays() const { return collisionPlays_; }
    int deadPlays() const { return deadPlays_; }

    static void Describe(engine::ClassBuilder<CollisionController>& c);

protected:
    void onEnabled() override;
    void onContactBegin(const engine::Contact& contact) override;

private:
    void playCollision();
    bool found_ = false;
    bool crashing_ = false;
    int collisionPlays_ = 0;
    int deadPlays_ = 0;
};
