/*
 * Shows the title screen at start, or nothing when no screen manager is current.
 */
#include "app/GameApp.h"

#include "app/StartUI.h"
#include "app/UIManager.h"

void GameApp::onFirstFrame() {
    if (UIManager* manager = UIManager::Current(*this)) manager->ShowUI<StartUI>("StartUI");
}
