#include "app/StartUI.h"

#include "app/MainUI.h"
#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"

void StartUI::onCreate() {
    if (FindInScene(start_btn, "Background/StartGame")) BindClick(*this, start_btn.get(), &StartUI::GameStart);
}

void StartUI::GameStart() {
    UIManager* manager = UIManager::Current(engine(), "StartUI");
    if (!manager) return;
    manager->ShowUI<MainUI>("MainUI");
    Close();
}

void StartUI::Describe(engine::ClassBuilder<StartUI>& c) {
    c.method("GameStart", &StartUI::GameStart);
}
