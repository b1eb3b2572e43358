/*
 * Binds the main menu's buttons and routes their clicks two ways. Starting a match swaps this
 * screen for the loading screen, while the other two run the inherited scene-switch routine here,
 * which closes the menu itself once the load is ready.
 */
#include "app/MainUI.h"

#include "app/LoadingUI.h"
#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene/ResourceStore.h"

namespace {
// Must match the scene's position in the build list; the garage is looked up by name instead.
constexpr int kWeaponRepositoryScene = 3;
constexpr const char* kBikeMenuScene = "Garage";
}

void MainUI::onCreate() {
    if (!FindInScene(gameStart_btn, "Background/Panel/StartGame") ||
        !FindInScene(weaponRepository_btn, "Background/Panel/WeaponRepository"))
        return;
    BindClick(*this, gameStart_btn.get(), &MainUI::GameStart);
    BindClick(*this, weaponRepository_btn.get(), &MainUI::WeaponEnter);
    // Looked up last and on its own, so a menu without this button keeps the two above working.
    if (FindInScene(motorbike_btn, "Background/Motorbike")) BindClick(*this, motorbike_btn.get(), &MainUI::BikeEnter);
}

void MainUI::GameStart() {
    engine().resources().releaseUnused();
    UIManager* manager = UIManager::Current(*this);
    if (!manager) return;
    // A screen that could not be shown leaves this one open (the error is logged).
    if (!manager->ShowUI<LoadingUI>("LoadingUI")) return;
    Close();
}

void MainUI::WeaponEnter() { startRoutine(LoadSceneAsync(kWeaponRepositoryScene)); }

void MainUI::BikeEnter() {
    const int index = engine().buildIndexOf(kBikeMenuScene);
    // A negative index means the name is not in the build list; no load starts and the menu stays
    // open.
    if (index < 0) {
        reportErrorf("finds no scene \"{}\" in the build list; the motorbike mode is not there", kBikeMenuScene);
        return;
    }
    startRoutine(LoadSceneAsync(index));
}

void MainUI::Describe(engine::ClassBuilder<MainUI>& c) {
    c.method("GameStart", &MainUI::GameStart)
        .method("WeaponEnter", &MainUI::WeaponEnter)
        .method("BikeEnter", &MainUI::BikeEnter);
}
