#pragma once
// The crash handling of the player's bike: contact sounds, the fatal crash (a
// contact with the road or a traffic car faster than `deadVelocity`), which freezes
// the bike and the traffic, hides the controls and ends the run after
// `respawnTime` seconds; and the score pop-ups of the run's awards.
//
// A fatal contact while the crash routine runs starts nothing more: the first crash
// ends the run.
//
// At a crash the bike stops dead (its speed readout shows 0), and a bike that ran
// into a car is set clear of it (`crashClearance`), so the two frozen vehicles do
// not sit inside each other. A CrashMoment on the bike, when there is one, is told
// of the crash.
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <vector>

class GameManager;
namespace engine {
class Animator;
}
namespace moto {
class TrafficSpawner;
class BikeInputSystem;
}

class CollisionController : public engine::Component, public engine::ContactListener {
public:
    std::shared_ptr<const engine::SoundClip> collisionSound;
    std::shared_ptr<const engine::SoundClip> deadSound;
    // Made on the bike when it starts: the contact sound at 1, the crash sound at 0.7.
    engine::Handle<engine::SoundPlayer> collisionSource;
    engine::Handle<engine::SoundPlayer> deadSource;
    int maxDead = 1;
    int collisionDamage = 10;
    float deadVelocity = 30;
    engine::Handle<GameManager> manager;
    // The crash animation's animator; its bool "Dead" is set at a fatal crash.
    engine::Handle<engine::Animator> deadAnimation;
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
    // How far the bike is set back from a car it crashed into, metres.
    float crashClearance = 0.3f;

    static void Describe(engine::ClassBuilder<CollisionController>& c);

protected:
    void onEnabled() override;
    void onContactBegin(const engine::Contact& contact) override;

private:
    void playCollision();
    bool found_ = false;
    bool crashing_ = false;
    engine::Handle<engine::SceneObject> hit_;  // the car of the fatal contact, if it was one
};
