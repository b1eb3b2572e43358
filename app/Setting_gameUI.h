#pragma once
// The in-match settings panel: its return button goes back to the menu scene (build
// index 1). The match goes on behind it.
#include "app/UIBase.h"

class Setting_gameUI : public UIBase {
public:
    static void Describe(engine::ClassBuilder<Setting_gameUI>& c);
    void ReturnMain();

protected:
    void onCreate() override;
};
