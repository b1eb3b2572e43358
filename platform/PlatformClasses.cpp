/*
 * Pairs component types with strings in the registry it is given, one add call for each class. The
 * string repeats the C++ class name exactly, and the function keeps no state of its own.
 */
#include "platform/PlatformClasses.h"

#include "engine/core/ClassRegistry.h"
#include "platform/Admanager.h"
#include "platform/CoinsLabel.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/GameEntry.h"
#include "platform/GameMainSet.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PowerUI.h"
#include "platform/QualityChoice.h"
#include "platform/SceneComponent.h"
#include "platform/StartAll.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/VivoRpkSDK.h"
#include "platform/XiaoMiSDKComponent.h"

// A new component class needs its header included above and an add line here. When a class is
// renamed, data that uses the old string still matches only as long as the string here is left as
// it was.
void RegisterPlatformClasses(engine::ClassRegistry& classes) {
    // The channel model and the bridge.
    classes.add<GameEntry>("GameEntry");
    classes.add<CommonSDKComponent>("CommonSDKComponent");
    classes.add<CommonSDKHelper>("CommonSDKHelper");
    classes.add<OPPOSDKComponent>("OPPOSDKComponent");
    classes.add<VIVOSDKComponent>("VIVOSDKComponent");
    classes.add<HUAWEISDKComponent>("HUAWEISDKComponent");
    classes.add<OhayooSDKComponent>("OhayooSDKComponent");
    classes.add<XiaoMiSDKComponent>("XiaoMiSDKComponent");
    // Start-up screens and scene loading.
    classes.add<UIComponent>("UIComponent");
    classes.add<SceneComponent>("SceneComponent");
    classes.add<StartAll>("StartAll");
    // Coins, ads, the settings panel and stamina.
    classes.add<Admanager>("Admanager");
    classes.add<VivoRpkSDK>("VivoRpkSDK");
    classes.add<GameMainSet>("GameMainSet");
    classes.add<QualityChoice>("QualityChoice");
    classes.add<PowerUI>("PowerUI");
    classes.add<CoinsLabel>("CoinsLabel");
}
