/*
 * Searches the loaded scenes in turn; forEach visits a whole scene, so the `found` check is what
 * keeps the first hit from being replaced.
 */
#include "bike/SceneColorGrading.h"

#include "engine/core/Engine.h"
#include "engine/render/ColorGrading.h"

engine::ColorGrading* FindSceneColorGrading(engine::Engine& engine) {
    for (engine::Scene* s : engine.loadedScenes()) {
        engine::ColorGrading* found = nullptr;
        s->forEach([&](engine::SceneObject* o) {
            if (!found && o->activeInTree()) found = o->get<engine::ColorGrading>();
        });
        if (found) return found;
    }
    return nullptr;
}
