/*
 * Asks for the load once; enabling the object again repeats nothing.
 */
#include "bike/StartScreen.h"

#include "engine/core/Engine.h"

void StartScreen::onEnabled() {
    if (started_) return;
    started_ = true;
    engine().loadSceneAsync(levelName);
}
