/*
 * Enters the app's component classes in the engine's registry under string names. Screens go
 * through AddScreen, which also makes Show, Hide and Close callable by name; the other classes are
 * added plainly.
 */
#include "app/AppClasses.h"

#include "app/DataItem.h"
#include "app/DeathAnimation.h"
#include "app/DetectionRotate.h"
#include "app/EndUI.h"
#include "app/GameApp.h"
#include "app/LoadingUI.h"
#include "app/MainUI.h"
#include "app/ScreenClasses.h"
#include "app/Setting_gameUI.h"
#include "app/StartUI.h"
#include "app/UIEventTrigger.h"
#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"

void RegisterAppClasses(engine::ClassRegistry& classes) {
    classes.add<UIManager>("UIManager");
    classes.add<UIEventTrigger>("UIEventTrigger");
    classes.add<GameApp>("GameApp");
    // A screen added with plain add would not get those shared methods from here.
    AddScreen<StartUI>(classes, "StartUI");
    AddScreen<MainUI>(classes, "MainUI");
    AddScreen<LoadingUI>(classes, "LoadingUI");
    AddScreen<EndUI>(classes, "EndUI");
    AddScreen<Setting_gameUI>(classes, "Setting_gameUI");
    classes.add<DetectionRotate>("DetectionRotate");
    classes.add<DataItem>("DataItem");
    classes.add<DeathAnimation>("DeathAnimation");
}
