/*
 * Adapts ChannelSDKComponent to the Ohayoo channel by forwarding. Requests for ads, game centre
 * and login go down to the base class with their callback, and the result entries report a code
 * through Invoke with a slot and an event number. The login slot is a member here, and the base
 * class works on it through a pointer.
 */
#pragma once
// The Ohayoo channel (id 4, messages 400..499). Routes events 1, 2, 5 and 7 (login);
// its event 8 is an account switch, not an interstitial video.
#include "platform/ChannelSDKComponent.h"
#include "platform/PlatformMessage.h"

class OhayooSDKComponent : public ChannelSDKComponent {
public:
    static void Describe(engine::ClassBuilder<OhayooSDKComponent>& c);
    // With channel id 4 this event has message number 4 x 100 + 7 = 407.
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_SwitchAccount = 8;
    static constexpr int EVENT_SwitchBindAccount = 9;
    static constexpr int EVENT_OPENPRIVACY = 10;

    ChannelCallback HWLoginCallback;

    // HWLoginCallback is not yet built when its address is passed, so the base constructor must
    // not call or assign it.
    OhayooSDKComponent() : ChannelSDKComponent(PlatformMessage::PLATFORM_Ohayoo, "Ohayoo", &HWLoginCallback, false) {}

    void OhayooCommon(int eventid) { Common(eventid); }
    void OhayooADInit(const JsonText& strJson, ChannelCallback callback) { ADInit(strJson, std::move(callback)); }
    void OhayooGameCenterInit(const JsonText& str, ChannelCallback callback) {
        GameCenterInit(str, std::move(callback));
    }
    void OhayooLogin(const JsonText& strJson, ChannelCallback callback) { Login(strJson, std::move(callback)); }
    void OhayooADVideoPlay(const JsonText& str, ChannelCallback callback) { ADVideoPlay(str, std::move(callback)); }

    void OhayooADInitCallback(int code) { Invoke(ADInitCallback, code, EVENT_INITAD); }
    void OhayooGameCenterCallback(int code) { Invoke(GameCenterCallback, code, EVENT_INITGAMECENTER); }
    void OhayooADVideoCallback(int code) { Invoke(ADVideoCallback, code, EVENT_ADVIDEO); }
    void OhayooADInsterVideoCallback(int code) { Invoke(ADInsterVideoCallback, code, 8); }
    void OhayooLoginCallback(int code) { Invoke(HWLoginCallback, code, EVENT_OYLOGIN); }
};
