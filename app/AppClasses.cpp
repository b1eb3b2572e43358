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
    classes.add<UIManager>("UIManager").method("CloseAllUI", &UIManager::CloseAllUI);
    classes.add<UIEventTrigger>("UIEventTrigger").field("onClick", &UIEventTrigger::onClick);
    classes.add<GameApp>("GameApp");

    AddScreen<StartUI>(classes, "StartUI").method("GameStart", &StartUI::GameStart);
    AddScreen<MainUI>(classes, "MainUI")
        .method("GameStart", &MainUI::GameStart)
        .method("WeaponEnter", &MainUI::WeaponEnter);
    AddScreen<LoadingUI>(classes, "LoadingUI");
    AddScreen<EndUI>(classes, "EndUI").method("ReturnMain", &EndUI::ReturnMain);
    AddScreen<Setting_gameUI>(classes, "Setting_gameUI").method("ReturnMain", &Setting_gameUI::ReturnMain);

    classes.add<DetectionRotate>("DetectionRotate")
        .field("detection_object", &DetectionRotate::detection_object)
        .field("player", &DetectionRotate::player)
        .field("setting_btn", &DetectionRotate::setting_btn)
        .method("ShowPanel", &DetectionRotate::ShowPanel)
        .method("RotateD", &DetectionRotate::RotateD);
    classes.add<DataItem>("DataItem")
        .field("dete_obj1", &DataItem::dete_obj1)
        .field("dete_obj2", &DataItem::dete_obj2)
        .method("AICountSet", &DataItem::AICountSet)
        .method("GetAICount", &DataItem::GetAICount)
        .method("ShowDete", &DataItem::ShowDete);
    classes.add<DeathAnimation>("DeathAnimation").field("animator", &DeathAnimation::animator);
}
