#include "app/StartUI.h"

#include "app/MainUI.h"
#include "app/UIManager.h"

void StartUI::onCreate() {
    engine::Button* start = FindInScene<engine::Button>("Background/StartGame");
    if (!start) return;
    start_btn = start->handle<engine::Button>();
    BindClick(*this, start, &StartUI::GameStart);
}

void StartUI::GameStart() {
    UIManager* manager = UIManager::Current(engine(), "StartUI");
    if (!manager) return;
    manager->ShowUI<MainUI>("MainUI");
    Close();
}
