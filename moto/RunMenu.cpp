/*
 * Drives the run's menus through the engine's time scale and scene loading.
 */
#include "moto/RunMenu.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

namespace moto {

void RunMenu::Describe(engine::ClassBuilder<RunMenu>& c) {
    c.field("panel", &RunMenu::panel)
        .field("menuScene", &RunMenu::menuScene)
        .method("Pause", &RunMenu::Pause)
        .method("Resume", &RunMenu::Resume)
        .method("Restart", &RunMenu::Restart)
        .method("Leave", &RunMenu::Leave);
}

void RunMenu::Pause() {
    engine().setTimeScale(0);
    // The panel is optional; without one, time still stops.
    if (auto* p = panel.get()) p->setActive(true);
}

void RunMenu::Resume() {
    engine().setTimeScale(1);
    if (auto* p = panel.get()) p->setActive(false);
}

void RunMenu::Restart() {
    // The menu may be open with time stopped, and the scale is set on the engine rather than on
    // the scene, so it is put back before loading.
    engine().setTimeScale(1);
    engine().loadScene(std::string_view(scene().name()));
}

void RunMenu::Leave() {
    engine().setTimeScale(1);
    engine().loadScene(std::string_view(menuScene));
}

}  // namespace moto
