/*
 * Gives the shared channel code of ChannelSDKComponent its Huawei names and numbers. Each request
 * hands its JSON text and callback to the base class; each result entry passes a code to Invoke
 * along with the callback slot and event number of its kind. Only the login slot is declared here,
 * the others are inherited.
 */
#pragma once
// The Huawei channel (id 3, messages 300..399). Routes events 1, 2, 5, 7 (login) and 8.
#include "platform/ChannelSDKComponent.h"
#include "platform/PlatformMessage.h"

class HUAWEISDKComponent : public ChannelSDKComponent {
public:
    static void Describe(engine::ClassBuilder<HUAWEISDKComponent>& c);
    static constexpr int EVENT_HWLOGIN = 7;
    // With channel id 3 this event has message number 3 x 100 + 8 = 308.
    static constexpr int EVENT_ADINSERTVIDEO = 8;

    ChannelCallback HWLoginCallback;

    // The base class is built before HWLoginCallback, so its constructor may keep this address but
    // must not use the callback yet.
    HUAWEISDKComponent() : ChannelSDKComponent(PlatformMessage::PLATFORM_HUAWEI, "HUAWEI", &HWLoginCallback, true) {}

    void HUAWEICommon(int eventid) { Common(eventid); }
    void HUAWEIADInit(const JsonText& strJson, ChannelCallback callback) { ADInit(strJson, std::move(callback)); }
    void HUAWEIGameCenterInit(const JsonText& str, ChannelCallback callback) {
        GameCenterInit(str, std::move(callback));
    }
    void HUAWEILogin(const JsonText& strJson, ChannelCallback callback) { Login(strJson, std::move(callback)); }
    void HUAWEIADVideoPlay(const JsonText& str, ChannelCallback callback) { ADVideoPlay(str, std::move(callback)); }
    void HUAWEIADInsterVideoPlay(const JsonText& str, ChannelCallback callback) {
        ADInsterVideoPlay(str, std::move(callback));
    }

    void HUAWEIADInitCallback(int code) { Invoke(ADInitCallback, code, EVENT_INITAD); }
    void HUAWEIGameCenterCallback(int code) { Invoke(GameCenterCallback, code, EVENT_INITGAMECENTER); }
    void HUAWEIADVideoCallback(int code) { Invoke(ADVideoCallback, code, EVENT_ADVIDEO); }
    void HUAWEIADInsterVideoCallback(int code) { Invoke(ADInsterVideoCallback, code, EVENT_ADINSERTVIDEO); }
    void HUAWEILoginCallback(int code) { Invoke(HWLoginCallback, code, EVENT_HWLOGIN); }
};
