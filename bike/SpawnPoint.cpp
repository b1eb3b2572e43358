#include "bike/SpawnPoint.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ResourceStore.h"

void SpawnPoint::Describe(engine::ClassBuilder<SpawnPoint>& c) { c.field("cars", &SpawnPoint::cars); }

void SpawnPoint::onCreate() {
    const int chosen = engine().prefs().GetInt("CurrentBike");
    if (chosen < 0 || chosen >= static_cast<int>(cars.size())) {
        engine().log().errorf("{}: \"CurrentBike\" {} has no bike in SpawnPoint.cars ({} bikes); no bike is placed",
                              object().path(), chosen, cars.size());
        return;
    }
    if (engine::SceneObject* bike = engine().resources().instantiate(cars[chosen].path, nullptr)) {
        bike->setPosition(object().position());
        bike->setRotation(object().rotation());
    }
}
