#pragma once
// The main menu: the start-game button opens the loading screen; the weapon-repository
// button switches to the weapon repository (build index 3) without a loading screen.
#include "app/UIBase.h"

class MainUI : public UIBase {
public:
    static void Describe(engine::ClassBuilder<MainUI>& c);
    engine::Handle<engine::Button> gameStart_btn;
    engine::Handle<engine::Button> weaponRepository_btn;

    // Releases unused resources, opens "LoadingUI", then closes the main menu (which
    // stays open when the loading screen cannot be shown).
    void GameStart();
    void WeaponEnter();

protected:
    void onCreate() override;
};
