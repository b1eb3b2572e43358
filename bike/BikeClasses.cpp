/*
 * Ties the motorbike mode to an engine in two separate steps: one enters its component types in a
 * class registry under string names, the other gives the wallet the two callbacks it reads and
 * changes the coins through.
 */
#include "bike/BikeClasses.h"

#include "bike/CameraFollow.h"
#include "bike/CollisionController.h"
#include "bike/CrashMoment.h"
#include "bike/GameManager.h"
#include "bike/LightmapBase.h"
#include "bike/MainMenu.h"
#include "bike/RoadManager.h"
#include "bike/RunScore.h"
#include "bike/ScoreTrigger.h"
#include "bike/SpawnPoint.h"
#include "bike/SpeedFeel.h"
#include "bike/SpeedLines.h"
#include "bike/StartScreen.h"
#include "bike/WheelRotator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "moto/Wallet.h"
#include "platform/Coins.h"
#include "engine/prefs/Preferences.h"

// Each string is the name its class is known by in the registry, so it stays as it is when a C++
// class is renamed.
void RegisterBikeClasses(engine::ClassRegistry& classes) {
    classes.add<GameManager>("GameManager");
    classes.add<ScoreTrigger>("ScoreTrigger");
    classes.add<SpawnPoint>("SpawnPoint");
    classes.add<RoadManager>("RoadManager");
    classes.add<CollisionController>("CollisionController");
    classes.add<CameraFollow>("CameraFollow");
    classes.add<CrashMoment>("CrashMoment");
    classes.add<RunScore>("RunScore");
    classes.add<SpeedFeel>("SpeedFeel");
    classes.add<SpeedLines>("SpeedLines");
    classes.add<WheelRotator>("WheelRotator");
    classes.add<MainMenu>("MainMenu");
    classes.add<StartScreen>("StartScreen");
    classes.add<LightmapBase>("LightmapBase");
}

void ConnectBikeShops(engine::Engine& engine) {
    moto::Wallet& wallet = engine.service<moto::Wallet>();
    // Both callbacks hold the engine by reference, so they must not run after it is gone. They
    // share one key, so reading and adding concern the same balance.
    wallet.read = [&engine] { return engine.prefs().getInt(COINS_KEY); };
    wallet.add = [&engine](int amount) { return AddToBalance(engine, COINS_KEY, amount); };
}
