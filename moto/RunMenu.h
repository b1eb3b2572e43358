#pragma once
// The run's pause and finish menus: their buttons pause and resume the run, restart
// it, or leave for the bike menu. Pausing stops game time; every way out of a menu
// starts it again.
#include "engine/core/Component.h"

#include <string>

namespace moto {

class RunMenu : public engine::Component {
public:
    engine::Handle<engine::SceneObject> panel;  // shown while paused (the pause menu's)
    std::string menuScene = "Garage";

    void Pause();
    void Resume();
    // Loads the current scene again.
    void Restart();
    // Loads `menuScene`.
    void Leave();

    static void Describe(engine::ClassBuilder<RunMenu>& c);
};

}  // namespace moto
