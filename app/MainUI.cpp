#include "app/MainUI.h"

#include "app/LoadingUI.h"
#include "app/UIManager.h"
#include "engine/Engine.h"
#include "engine/ResourceStore.h"

namespace {
constexpr int kWeaponRepositoryScene = 3;
}

void MainUI::onCreate() {
    engine::Button* start = FindInScene<engine::Button>("Background/Panel/StartGame");
    if (!start) return;
    gameStart_btn = start->handle<engine::Button>();
    engine::Button* weapons = FindInScene<engine::Button>("Background/Panel/WeaponRepository");
    if (!weapons) return;
    weaponRepository_btn = weapons->handle<engine::Button>();
    BindClick(*this, start, &MainUI::GameStart);
    BindClick(*this, weapons, &MainUI::WeaponEnter);
}

void MainUI::GameStart() {
    engine().resources().releaseUnused();
    UIManager* manager = UIManager::Current(engine(), "MainUI");
    if (!manager) return;
    manager->ShowUI<LoadingUI>("LoadingUI");
    Close();
}

void MainUI::WeaponEnter() { startRoutine(LoadSceneAsync(kWeaponRepositoryScene)); }
