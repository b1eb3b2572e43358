#pragma once
// The scene's ads service, reached by its registered class name: the motorbike mode
// does not depend on the ads code, only on the service's offered methods.
namespace engine {
class Component;
class Engine;
class SceneObject;
}

// The ads service on `holder` (any active one in the scene when null), or nullptr.
engine::Component* FindAdsService(engine::Engine& engine, const engine::SceneObject* holder = nullptr);
// Asks the ads service for a native ad; false when `service` is null.
bool AskNativeAd(engine::Component* service);
