#include "match/MatchClasses.h"

#include "engine/core/ClassRegistry.h"
#include "match/EnemySpawnGate.h"
#include "match/MatchHUD.h"
#include "match/PlaneController.h"
#include "match/StickController.h"
#include "match/Touchpad.h"
#include "match/vFreefallController.h"
#include "match/vInputUIController.h"
#include "match/vParachuteController.h"

void RegisterMatchClasses(engine::ClassRegistry& classes) {
    classes.add<PlaneController>("PlaneController");
    classes.add<vInputUIController>("vInputUIController");
    classes.add<MatchHUD>("MatchHUD");
    classes.add<vFreefallController>("vFreefallController");
    classes.add<vParachuteController>("vParachuteController");
    classes.add<StickController>("StickController");
    classes.add<Touchpad>("Touchpad");
    classes.add<EnemySpawnGate>("EnemySpawnGate");
}
