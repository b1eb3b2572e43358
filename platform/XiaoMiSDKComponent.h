/*
 * Puts channel-specific names on the shared channel component, whose methods do the work. A
 * request passes its JSON and callback on to the base class; a result comes back as a code, which
 * is handed to Invoke with the stored callback and an event number. The login callback is the one
 * stored here, and the base class is given its address.
 */
#pragma once
// The XiaoMi channel (id 5, messages 500..599). Routes events 1, 2, 5 and 7 (login);
// its event 8 is a native ad, not an interstitial video.
#include "platform/ChannelSDKComponent.h"
#include "platform/PlatformMessage.h"

class XiaoMiSDKComponent : public ChannelSDKComponent {
public:
    static void Describe(engine::ClassBuilder<XiaoMiSDKComponent>& c);
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_NATIVE = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;

    ChannelCallback HWLoginCallback;

    // The base class is constructed before HWLoginCallback, so its constructor may keep this
    // pointer but must not read or write through it yet.
    XiaoMiSDKComponent() : ChannelSDKComponent(PlatformMessage::PLATFORM_XiaoMi, "XiaoMi", &HWLoginCallback, false) {}

    void XiaoMiCommon(int eventid) { Common(eventid); }
    void XiaoMiADInit(const JsonText& strJson, ChannelCallback callback) { ADInit(strJson, std::move(callback)); }
    void XiaoMiGameCenterInit(const JsonText& str, ChannelCallback callback) {
        GameCenterInit(str, std::move(callback));
    }
    void XiaoMiLogin(const JsonText& strJson, ChannelCallback callback) { Login(strJson, std::move(callback)); }
    void XiaoMiADVideoPlay(const JsonText& str, ChannelCallback callback) { ADVideoPlay(str, std::move(callback)); }

    void XiaoMiADInitCallback(int code) { Invoke(ADInitCallback, code, EVENT_INITAD); }
    void XiaoMiGameCenterCallback(int code) { Invoke(GameCenterCallback, code, EVENT_INITGAMECENTER); }
    void XiaoMiADVideoCallback(int code) { Invoke(ADVideoCallback, code, EVENT_ADVIDEO); }
    void XiaoMiADInsterVideoCallback(int code) { Invoke(ADInsterVideoCallback, code, 8); }
    void XiaoMiLoginCallback(int code) { Invoke(HWLoginCallback, code, EVENT_OYLOGIN); }
};
