/*
 * On creation, puts the chosen bike at this object's position and rotation, then copies the colour
 * profile, if one was given, into the scene's grading.
 */
#include "bike/SpawnPoint.h"

#include "bike/SceneColorGrading.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ResourceStore.h"

std::string ReadValue(const engine::Json& j, ColorProfile& out, engine::LoadContext& ctx) {
    if (j.is_null()) {
        out.set = false;
        return {};
    }
    // `set` turns true just for values read without error, so a half-read profile is not applied.
    std::string error = engine::ReadValue(j, out.values, ctx);
    out.set = error.empty();
    return error;
}

void SpawnPoint::Describe(engine::ClassBuilder<SpawnPoint>& c) {
    c.field("cars", &SpawnPoint::cars).field("colorProfile", &SpawnPoint::colorProfile);
}

void SpawnPoint::onCreate() {
    const int chosen = engine().prefs().getInt("CurrentBike");
    // With three bikes 0 to 2 are valid. Returning here also skips the colour profile, whereas a
    // bike that fails to instantiate does not.
    if (chosen < 0 || chosen >= static_cast<int>(cars.size())) {
        reportErrorf(".cars holds {} bikes, none for \"CurrentBike\" {}; no bike is placed", cars.size(), chosen);
        return;
    }
    if (engine::SceneObject* bike = engine().resources().instantiate(cars[chosen].path, nullptr)) {
        bike->setPosition(object().position());
        bike->setRotation(object().rotation());
    }
    if (!colorProfile.set) return;
    if (engine::ColorGrading* grading = FindSceneColorGrading(engine()))
        grading->copyColours(colorProfile.values);
    else
        reportError("finds no colour grading in the scene for .colorProfile");
}
