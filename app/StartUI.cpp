#include "app/StartUI.h"

#include "app/MainUI.h"
#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"

void StartUI::onCreate() {
    if (FindInScene(start_btn, "Background/StartGame")) BindClick(*this, start_btn.get(), &StartUI::GameStart);
}

void StartUI::GameStart() {
    UIManager* manager = UIManager::Current(*this);
    if (!manager) return;
    // A screen that could not be shown leaves this one open (the error is logged).
    if (!manager->ShowUI<MainUI>("MainUI")) return;
    Close();
}

void StartUI::Describe(engine::ClassBuilder<StartUI>& c) {
    c.method("GameStart", &StartUI::GameStart);
}
