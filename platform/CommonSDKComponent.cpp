/*
 * Sends numbered requests to the native activity and keeps the object that receives the answers.
 * Init runs first and fills both handles and the activity pointer. The two calling methods use
 * only the activity, so without one they return early and nothing is sent.
 */
#include "platform/CommonSDKComponent.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "platform/CommonSDKHelper.h"

void CommonSDKComponent::Init() {
    if (!m_PlatformObject) {
        // A boot object made again (the start-up scene loaded a second time) keeps
        // using the receiver that survived, so that results have one place to go.
        engine::SceneObject* receiver = engine().keptScene().findExact(RECEIVER_NAME);
        if (!receiver) {
            receiver = engine().keptScene().createObject(RECEIVER_NAME);
        }
        m_PlatformObject = receiver->handle();
    }
    CommonSDKHelper* helper = m_PlatformObject->get<CommonSDKHelper>();
    if (!helper) helper = m_PlatformObject->add<CommonSDKHelper>();
    m_CommonSDKHelper = helper->handle<CommonSDKHelper>();
    // A receiver already set in m_PlatformObject may carry another name; it is used as it is, with
    // only this warning.
    if (m_PlatformObject->name() != RECEIVER_NAME)
        reportWarningf("finds its receiver named \"{}\", not {}; native results will not reach it",
                       m_PlatformObject->name(), RECEIVER_NAME);

    m_GameHelperJavaClass = engine().platform().activity;
    engine().log().info("Platform Init com.tolvo.minigame.MessageMaster");
}

void CommonSDKComponent::SendOrvelMessageToPlatform(int iMsgId, const JsonText& strJson) {
    if (!m_GameHelperJavaClass) return;
    engine().log().infof("SendOrvelMessageToPlatform => {}", iMsgId);
    std::vector<engine::NativeValue> args{static_cast<int64_t>(iMsgId)};
    // A missing text is passed as an explicit null, not left out, so the activity method gets two
    // arguments in both cases.
    if (strJson)
        args.emplace_back(*strJson);
    else
        args.emplace_back(nullptr);
    if (!m_GameHelperJavaClass->call("SendOrvelMessageToPlatform", args))
        reportErrorf("finds no method SendOrvelMessageToPlatform on the activity; message {} not sent", iMsgId);
}

std::string CommonSDKComponent::GetPlatformInfo() {
    if (!m_GameHelperJavaClass) {
        engine().log().info("不存在安卓对象");
        return {};
    }
    std::optional<std::string> info = m_GameHelperJavaClass->call("getInfo", {});
    // No value means the method was not found, which is reported; an empty text counts as an
    // answer and passes through without an error.
    if (!info) {
        reportError("finds no method getInfo on the activity");
        return {};
    }
    return *info;
}

void CommonSDKComponent::Describe(engine::ClassBuilder<CommonSDKComponent>& c) {
    c.field("m_PlatformObject", &CommonSDKComponent::m_PlatformObject);
}
