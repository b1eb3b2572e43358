#include "platform/PlatformClasses.h"

#include "engine/core/ClassRegistry.h"
#include "platform/AdsClasses.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/SceneComponent.h"
#include "platform/StartAll.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace {

void RegisterChannelClasses(engine::ClassRegistry& classes) {
    classes.add<OPPOSDKComponent>("OPPOSDKComponent")
        .method("OPPOCommon", &OPPOSDKComponent::OPPOCommon)
        .method("OPPOADInitCallback", &OPPOSDKComponent::OPPOADInitCallback)
        .method("OPPOGameCenterCallback", &OPPOSDKComponent::OPPOGameCenterCallback)
        .method("OPPOADVideoCallback", &OPPOSDKComponent::OPPOADVideoCallback)
        .method("OPPOADInsterVideoCallback", &OPPOSDKComponent::OPPOADInsterVideoCallback);
    classes.add<VIVOSDKComponent>("VIVOSDKComponent")
        .method("VIVOCommon", &VIVOSDKComponent::VIVOCommon)
        .method("VIVOADInitCallback", &VIVOSDKComponent::VIVOADInitCallback)
        .method("VIVOGameCenterCallback", &VIVOSDKComponent::VIVOGameCenterCallback)
        .method("VIVOADVideoCallback", &VIVOSDKComponent::VIVOADVideoCallback)
        .method("VIVOADInsterVideoCallback", &VIVOSDKComponent::VIVOADInsterVideoCallback);
    classes.add<HUAWEISDKComponent>("HUAWEISDKComponent")
        .method("HUAWEICommon", &HUAWEISDKComponent::HUAWEICommon)
        .method("HUAWEIADInitCallback", &HUAWEISDKComponent::HUAWEIADInitCallback)
        .method("HUAWEIGameCenterCallback", &HUAWEISDKComponent::HUAWEIGameCenterCallback)
        .method("HUAWEIADVideoCallback", &HUAWEISDKComponent::HUAWEIADVideoCallback)
        .method("HUAWEIADInsterVideoCallback", &HUAWEISDKComponent::HUAWEIADInsterVideoCallback)
        .method("HUAWEILoginCallback", &HUAWEISDKComponent::HUAWEILoginCallback);
    classes.add<OhayooSDKComponent>("OhayooSDKComponent")
        .method("OhayooCommon", &OhayooSDKComponent::OhayooCommon)
        .method("OhayooADInitCallback", &OhayooSDKComponent::OhayooADInitCallback)
        .method("OhayooGameCenterCallback", &OhayooSDKComponent::OhayooGameCenterCallback)
        .method("OhayooADVideoCallback", &OhayooSDKComponent::OhayooADVideoCallback)
        .method("OhayooADInsterVideoCallback", &OhayooSDKComponent::OhayooADInsterVideoCallback)
        .method("OhayooLoginCallback", &OhayooSDKComponent::OhayooLoginCallback);
    classes.add<XiaoMiSDKComponent>("XiaoMiSDKComponent")
        .method("XiaoMiCommon", &XiaoMiSDKComponent::XiaoMiCommon)
        .method("XiaoMiADInitCallback", &XiaoMiSDKComponent::XiaoMiADInitCallback)
        .method("XiaoMiGameCenterCallback", &XiaoMiSDKComponent::XiaoMiGameCenterCallback)
        .method("XiaoMiADVideoCallback", &XiaoMiSDKComponent::XiaoMiADVideoCallback)
        .method("XiaoMiADInsterVideoCallback", &XiaoMiSDKComponent::XiaoMiADInsterVideoCallback)
        .method("XiaoMiLoginCallback", &XiaoMiSDKComponent::XiaoMiLoginCallback);
}

}  // namespace

void RegisterPlatformClasses(engine::ClassRegistry& classes) {
    classes.add<GameEntry>("GameEntry");
    classes.add<CommonSDKComponent>("CommonSDKComponent").field("m_PlatformObject", &CommonSDKComponent::m_PlatformObject);
    classes.add<CommonSDKHelper>("CommonSDKHelper")
        .method("OnMessageFromPlatform2Orvel", &CommonSDKHelper::OnMessageFromPlatform2Orvel);
    RegisterChannelClasses(classes);

    classes.add<UIComponent>("UIComponent")
        .field("mysdk", &UIComponent::mysdk)
        .field("pag_Advise", &UIComponent::pag_Advise)
        .field("pag_Protocol", &UIComponent::pag_Protocol)
        .field("pag_hwlogin", &UIComponent::pag_hwlogin)
        .field("btn_close", &UIComponent::btn_close)
        .field("btn_ok", &UIComponent::btn_ok)
        .field("btn_no", &UIComponent::btn_no)
        .field("pag_btn", &UIComponent::pag_btn)
        .field("rt_mask", &UIComponent::rt_mask)
        .field("rt_content", &UIComponent::rt_content)
        .field("text_protocol", &UIComponent::text_protocol)
        .field("comp", &UIComponent::comp)
        .field("versionNum", &UIComponent::versionNum)
        .field("adviseComp", &UIComponent::adviseComp)
        .field("ageIndex", &UIComponent::ageIndex)
        .field("age", &UIComponent::age)
        .method("OnShow", &UIComponent::OnShow)
        .method("initoffcial", &UIComponent::initoffcial)
        .method("OnClickBtnClose", &UIComponent::OnClickBtnClose)
        .method("OnClickBtnNO", &UIComponent::OnClickBtnNO)
        .method("OnClickBtnOK", &UIComponent::OnClickBtnOK)
        .method("PlatformADinitCallBack", &UIComponent::PlatformADinitCallBack)
        .method("PlatformGameCenterinitCallBack", &UIComponent::PlatformGameCenterinitCallBack)
        .method("PlatformHWloginCallBack", &UIComponent::PlatformHWloginCallBack)
        .method("gameIn", &UIComponent::gameIn);

    classes.add<SceneComponent>("SceneComponent")
        .field("sceneName", &SceneComponent::sceneName)
        .field("sceneID", &SceneComponent::sceneID)
        .field("IsID", &SceneComponent::IsID)
        .method("LoadSceneAsync", static_cast<void (SceneComponent::*)(int)>(&SceneComponent::LoadSceneAsync));

    classes.add<StartAll>("StartAll")
        .field("InAdvise", &StartAll::InAdvise)
        .field("StartAllPanel", &StartAll::StartAllPanel)
        .field("YSCompany", &StartAll::YSCompany)
        .field("company", &StartAll::company)
        .field("accession", &StartAll::accession)
        .field("StorageKey", &StartAll::StorageKey)
        .field("age", &StartAll::age)
        .method("YSshow", &StartAll::YSshow)
        .method("YSAgain", &StartAll::YSAgain)
        .method("finish", &StartAll::finish);

    RegisterAdsClasses(classes);
}
