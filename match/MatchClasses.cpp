/*
 * Ties each component class listed here to a text name in the registry the caller passes in, all
 * in one call. It creates no components and keeps no state of its own.
 */
#include "match/MatchClasses.h"

#include "engine/core/ClassRegistry.h"
#include "match/CircleClip.h"
#include "match/CircleManager.h"
#include "match/CompassMarks.h"
#include "match/EnemySpawnGate.h"
#include "match/FightHUD.h"
#include "match/MapCamera.h"
#include "match/MatchHUD.h"
#include "match/PlaneController.h"
#include "match/PlayerBot.h"
#include "match/StickController.h"
#include "match/Touchpad.h"
#include "match/vFreefallController.h"
#include "match/vInputUIController.h"
#include "match/vParachuteController.h"

// The registry is borrowed by reference and only added to. Each string repeats its class's
// spelling exactly, and nothing here checks that the two agree, so a renamed class needs both
// halves of its line changed.
void RegisterMatchClasses(engine::ClassRegistry& classes) {
    classes.add<PlaneController>("PlaneController");
    classes.add<vInputUIController>("vInputUIController");
    classes.add<MatchHUD>("MatchHUD");
    classes.add<FightHUD>("FightHUD");
    classes.add<CompassMarks>("CompassMarks");
    classes.add<vFreefallController>("vFreefallController");
    classes.add<vParachuteController>("vParachuteController");
    classes.add<CircleManager>("CircleManager");
    classes.add<CircleClip>("CircleClip");
    classes.add<MapCamera>("MapCamera");
    classes.add<StickController>("StickController");
    classes.add<Touchpad>("Touchpad");
    classes.add<PlayerBot>("PlayerBot");
    classes.add<EnemySpawnGate>("EnemySpawnGate");
}
