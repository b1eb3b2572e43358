/*
 * Binds the panel's return button to the inherited scene-switch routine.
 */
#include "app/Setting_gameUI.h"

#include "engine/core/ClassRegistry.h"

namespace {
constexpr int kMenuScene = 1;
}

void Setting_gameUI::onCreate() {
    // A missing button is logged by FindUnder, so the result of BindClick is not checked.
    BindClick(*this, FindUnder<engine::Button>("ReturnMain"), &Setting_gameUI::ReturnMain);
}

void Setting_gameUI::ReturnMain() { startRoutine(LoadSceneAsync(kMenuScene)); }

void Setting_gameUI::Describe(engine::ClassBuilder<Setting_gameUI>& c) {
    c.method("ReturnMain", &Setting_gameUI::ReturnMain);
}
