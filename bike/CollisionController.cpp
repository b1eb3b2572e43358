/*
 * Turns the bike's contacts into sounds and, above a set speed, into the crash that ends the run.
 * A contact passes through OnContact to Dead, which freezes the scene's vehicles and starts the
 * ReSpawn routine; that waits and then tells the manager to end the game. `crashing_`, set in Dead
 * and not cleared here, keeps later contacts from starting a second crash, and `hit_` carries the
 * car from the contact to Dead. The score pop-ups are independent of all this.
 */
#include "bike/CollisionController.h"

#include "bike/CrashMoment.h"
#include "bike/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Contact.h"
#include "engine/scene/ResourceStore.h"
#include "moto/BikeInputSystem.h"
#include "moto/Motorbike.h"
#include "moto/ScorePopup.h"
#include "moto/Sounds.h"
#include "moto/Traffic.h"
#include "moto/TrafficCar.h"
#include "moto/TrafficSpawner.h"
#include "moto/VehicleAudio.h"
#include "moto/VehicleBody.h"

#include <glm/geometric.hpp>

void CollisionController::Describe(engine::ClassBuilder<CollisionController>& c) {
    c.field("collisionSound", &CollisionController::collisionSound)
        .field("deadSound", &CollisionController::deadSound)
        .field("maxDead", &CollisionController::maxDead)
        .field("collisionDamage", &CollisionController::collisionDamage)
        .field("deadVelocity", &CollisionController::deadVelocity)
        .field("deadAnimation", &CollisionController::deadAnimation)
        .field("respawnTime", &CollisionController::respawnTime)
        .field("scorePrefab", &CollisionController::scorePrefab)
        .field("scorePosition", &CollisionController::scorePosition)
        .field("crashClearance", &CollisionController::crashClearance)
        .method("Dead", &CollisionController::Dead)
        .method("SpawnScorePrefab", &CollisionController::SpawnScorePrefab);
}

void CollisionController::onEnabled() {
    // The search and the making of the two sound players happen once, however often the component
    // is enabled.
    if (found_) return;
    found_ = true;
    engine::Engine& e = engine();
    if (auto* m = e.findComponent<GameManager>()) manager = m->handle<GameManager>();
    if (auto* in = e.findComponent<moto::BikeInputSystem>()) inputSystem = in->handle<moto::BikeInputSystem>();
    if (auto* s = e.findComponent<moto::TrafficSpawner>()) vehicleSpawner = s->handle<moto::TrafficSpawner>();
    // Only reported, since each of the three handles is tested again where it is used.
    if (!manager || !inputSystem || !vehicleSpawner)
        reportError(
            "needs a run manager, an input system and a traffic spawner in the scene; what is missing stays "
            "untouched at a crash");
    collisionSource = moto::MakeSoundPlayer(object(), collisionSound, 1, false)->handle<engine::SoundPlayer>();
    deadSource = moto::MakeSoundPlayer(object(), deadSound, 0.7f, false)->handle<engine::SoundPlayer>();
}

void CollisionController::onContactBegin(const engine::Contact& contact) {
    if (contact.object) OnContact(*contact.object, contact.relativeVelocity);
}

void CollisionController::playCollision() {
    moto::PlayOnce(*this, collisionSource.get(), collisionSound, "CollisionController.collisionSound");
}

void CollisionController::OnContact(engine::SceneObject& other, engine::Vec3 relativeVelocity) {
    const bool road = other.tag() == "Road";
    const bool car = other.tag() == "Traffic Car";
    if (!road && !car) return;
    playCollision();
    // The length counts motion in every direction, and a contact at exactly the limit is not
    // fatal. The default of 30 m/s is 108 km/h, reached for instance by a bike at 20 m/s meeting a
    // car coming at 10 m/s.
    if (glm::length(relativeVelocity) > deadVelocity) {
        if (crashing_)
            engine().log().info("CollisionController: a fatal contact during the crash pause starts nothing more");
        else {
            // Emptied for a road crash, so that Dead moves the bike clear of a car only when it
            // hit one.
            hit_ = car ? other.handle() : engine::Handle<engine::SceneObject>();
            Dead();
        }
    }
    // Applies to slow contacts too: a touched car loses its driving component even when the run
    // goes on. The collider may sit below the object that has the component, hence the search
    // through the parents.
    if (car)
        if (auto* driver = other.getInParents<moto::TrafficCar>()) driver->setEnabled(false);
}

// Can also be called by its registered name, without a contact; the check of `crashing_` is in
// OnContact, so such a call runs the whole sequence.
void CollisionController::Dead() {
    crashing_ = true;
    engine().log().info("死亡===" + std::to_string(maxDead));
    GameManager* m = manager.get();
    if (m)
        if (auto* overlay = m->healthImage.get()) overlay->setActive(true);
    if (engine::Animator* animator = deadAnimation.get())
        animator->setBool("Dead", true);
    else
        reportError(".deadAnimation is not set; no crash animation");
    // Read before the bike is stopped, because Stop clears the speed that CrashMoment needs for
    // its throw.
    float speedAtCrash = 0;  // km/h
    if (auto* bike = object().get<moto::Motorbike>()) {
        speedAtCrash = bike->currentSpeed;
        bike->setEnabled(false);
        bike->Stop();
    }
    moto::FreezeVehicle(object());
    if (engine::SceneObject* car = hit_.get()) moto::MoveApart(object(), *car, crashClearance);
    if (auto* audio = object().get<moto::VehicleAudio>()) audio->SetEngineVolume(0);
    --maxDead;
    moto::PlayOnce(*this, deadSource.get(), deadSound, "CollisionController.deadSound");
    // The list is rebuilt at each crash and holds the cars frozen by it.
    trafficVehicles.clear();
    for (engine::SceneObject* car : engine().findAllWithTag("Traffic Car")) {
        trafficVehicles.push_back(car->handle());
        moto::FreezeVehicle(*car);
    }
    if (auto* spawner = vehicleSpawner.get()) spawner->active = false;
    if (auto* moment = object().get<CrashMoment>()) moment->Begin(speedAtCrash);
    startRoutine(ReSpawn());
}

engine::Routine CollisionController::ReSpawn() {
    // Whatever Dead left of the count is dropped: 3 becomes 2 there and 0 here.
    maxDead = 0;
    playCollision();
    if (auto* in = inputSystem.get()) in->ShowControls(false);
    // The controls stay hidden for this wait and come back just before the run ends. The handles
    // are looked up again afterwards, as their objects may have gone meanwhile.
    co_await engine::WaitSeconds{respawnTime};
    if (auto* in = inputSystem.get()) in->ShowControls(true);
    if (GameManager* m = manager.get()) m->EndGame();
}

void CollisionController::SpawnScorePrefab(int score) {
    engine::SceneObject* at = scorePosition.get();
    // Without a prefab path or a living position object nothing is created, and the error is
    // reported on each call.
    if (scorePrefab.empty() || !at) {
        reportError(".scorePrefab or .scorePosition is not set; no pop-up");
        return;
    }
    engine::SceneObject* popup = engine().resources().instantiate(scorePrefab.path, nullptr);
    if (!popup) return;
    popup->setPosition(at->position());
    popup->setRotation(at->rotation());
    // The number comes first: a score of 50 reads "50 +". A prefab without a text component still
    // appears, with nothing written.
    if (auto* text = popup->getInChildren<moto::WorldText>(true)) text->text = std::to_string(score) + " +";
}
