/*
 * Finds a component by its registered class name and calls its ad method by name, so callers
 * handle it as a plain engine::Component.
 */
#include "bike/AdsService.h"

#include "engine/core/Engine.h"

namespace {
constexpr const char* kAdsServiceClass = "VivoRpkSDK";
}

engine::Component* FindAdsService(engine::Engine& engine, const engine::SceneObject* holder) {
    if (holder) {
        for (size_t i = 0; i < holder->componentCount(); ++i)
            if (holder->component(i)->className() == kAdsServiceClass) return holder->component(i);
        // A given holder is the whole search; the scene is not tried as a fallback.
        return nullptr;
    }
    for (engine::Component* c : engine.findComponents<engine::Component>())
        if (c->className() == kAdsServiceClass) return c;
    return nullptr;
}

bool AskNativeAd(engine::Component* service) { return service && service->callMethod("showNativeAD"); }
