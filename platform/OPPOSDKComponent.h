/*
 * Ties ChannelSDKComponent to OPPO's id and name. A request method moves the caller's callback on
 * to the base class, and the result entry of the same kind later calls Invoke with that kind's
 * slot and event number. The slots are all inherited, since this class adds no data of its own.
 */
#pragma once
// The OPPO channel (id 1, messages 100..199). Routes events 1, 2, 5 and 8.
#include "platform/ChannelSDKComponent.h"
#include "platform/PlatformMessage.h"

class OPPOSDKComponent : public ChannelSDKComponent {
public:
    static void Describe(engine::ClassBuilder<OPPOSDKComponent>& c);
    static constexpr int EVENT_OPPOLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;
    static constexpr int EVENT_ADNATIVEBANNER = 10;
    static constexpr int EVENT_ADICON = 11;
    static constexpr int EVENT_MORE = 12;

    // The null pointer stands where HUAWEISDKComponent passes its login slot; this class has no
    // login request and no login result entry.
    OPPOSDKComponent() : ChannelSDKComponent(PlatformMessage::PLATFORM_OPPO, "OPPO", nullptr, true) {}

    void OPPOCommon(int eventid) { Common(eventid); }
    void OPPOADInit(const JsonText& strJson, ChannelCallback callback) { ADInit(strJson, std::move(callback)); }
    void OPPOGameCenterInit(const JsonText& str, ChannelCallback callback) { GameCenterInit(str, std::move(callback)); }
    void OPPOADVideoPlay(const JsonText& str, ChannelCallback callback) { ADVideoPlay(str, std::move(callback)); }
    void OPPOADInsterVideoPlay(const JsonText& str, ChannelCallback callback) {
        ADInsterVideoPlay(str, std::move(callback));
    }

    void OPPOADInitCallback(int code) { Invoke(ADInitCallback, code, EVENT_INITAD); }
    void OPPOGameCenterCallback(int code) { Invoke(GameCenterCallback, code, EVENT_INITGAMECENTER); }
    void OPPOADVideoCallback(int code) { Invoke(ADVideoCallback, code, EVENT_ADVIDEO); }
    void OPPOADInsterVideoCallback(int code) { Invoke(ADInsterVideoCallback, code, EVENT_ADINSERTVIDEO); }
};
