#pragma once
// Starting a run in a scene named by the command line or the scenario, in place of
// the start-up flow: build index 0 is loaded only for its boot object, which is kept
// across loads with its registry, bridge and receiver but without its start-up
// screens, and then the named scene is loaded by name as the game's own loads do.
#include <string>

namespace engine {
class Engine;
class Scene;
}

// Loads the named scene as described above. Returns the scene, or nullptr with the
// reason in `error` (an unknown name, a scene file that does not load). A build
// index 0 without a boot object (the consent screen) is logged as a warning: the
// scene then runs without the channel registry.
engine::Scene* StartInScene(engine::Engine& engine, const std::string& name, std::string& error);
