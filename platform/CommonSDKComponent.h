#pragma once
// The bridge to the native channel layer, outgoing half: numbered requests are calls
// of the activity method "SendOrvelMessageToPlatform", the platform information is
// the activity method "getInfo". Results come back to the hidden receiver object
// "Rovanode4Platform" (CommonSDKHelper), which this component makes when it is
// created and which survives scene loads.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/NativeActivity.h"
#include "engine/core/SceneObject.h"
#include "platform/ChannelSDKComponent.h"

#include <memory>
#include <string>

class CommonSDKHelper;

class CommonSDKComponent : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<CommonSDKComponent>& c);
    // The name the native layer delivers results to.
    static constexpr const char* RECEIVER_NAME = "Rovanode4Platform";

    // The receiver object; made by Init when empty.
    engine::Handle<engine::SceneObject> m_PlatformObject;
    // The running activity of the native layer; null outside the device.
    std::shared_ptr<engine::NativeActivity> m_GameHelperJavaClass;
    engine::Handle<CommonSDKHelper> m_CommonSDKHelper;

    // Runs when the component is created: makes (or finds) the receiver and takes the
    // activity.
    void Init();
    // Calls the activity's "SendOrvelMessageToPlatform" with the number and the text
    // (null for nullopt). Without an activity does nothing.
    void SendOrvelMessageToPlatform(int iMsgId, const JsonText& strJson);
    // The activity's "getInfo" text; "" (with "不存在安卓对象" in the log) without one.
    std::string GetPlatformInfo();

protected:
    void onCreate() override { Init(); }
};
