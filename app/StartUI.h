#pragma once
// The title screen: its start button opens the main menu.
#include "app/UIBase.h"

class StartUI : public UIBase {
public:
    static void Describe(engine::ClassBuilder<StartUI>& c);
    engine::Handle<engine::Button> start_btn;

    // Opens "MainUI", then closes the title screen.
    void GameStart();

protected:
    void onCreate() override;
};
