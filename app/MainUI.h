#pragma once
// The main menu: the start-game button opens the loading screen; the weapon-repository
// button switches to the weapon repository (build index 3) without a loading screen;
// the motorbike button switches to the motorbike mode's menu scene, "Garage", by name.
#include "app/UIBase.h"

class MainUI : public UIBase {
public:
    static void Describe(engine::ClassBuilder<MainUI>& c);
    engine::Handle<engine::Button> gameStart_btn;
    engine::Handle<engine::Button> weaponRepository_btn;
    engine::Handle<engine::Button> motorbike_btn;

    // Releases unused resources, opens "LoadingUI", then closes the main menu (which
    // stays open when the loading screen cannot be shown).
    void GameStart();
    void WeaponEnter();
    void BikeEnter();

protected:
    void onCreate() override;
};
