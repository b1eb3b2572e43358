/*
 * Gives the shared ChannelSDKComponent logic its VIVO method names and channel id. Requests pass
 * their JSON text and callback on to the base class, and each answer handler hands the code to
 * Invoke with the matching stored callback and event id. No state is added here.
 */
#pragma once
// The VIVO channel (id 2, messages 200..299). Routes events 1, 2, 5 and 8; it has
// no event 7.
#include "platform/ChannelSDKComponent.h"
#include "platform/PlatformMessage.h"

class VIVOSDKComponent : public ChannelSDKComponent {
public:
    static void Describe(engine::ClassBuilder<VIVOSDKComponent>& c);
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADINSERTIMAGE = 9;
    static constexpr int EVENT_ADMODELVIEW = 10;
    static constexpr int EVENT_ADICON = 11;

    VIVOSDKComponent() : ChannelSDKComponent(PlatformMessage::PLATFORM_VIVO, "VIVO", nullptr, true) {}

    void VIVOCommon(int eventid) { Common(eventid); }
    // The callback is taken by value and moved on, so the base method receives it without another
    // copy.
    void VIVOADInit(const JsonText& strJson, ChannelCallback callback) { ADInit(strJson, std::move(callback)); }
    void VIVOGameCenterInit(const JsonText& str, ChannelCallback callback) { GameCenterInit(str, std::move(callback)); }
    void VIVOADVideoPlay(const JsonText& str, ChannelCallback callback) { ADVideoPlay(str, std::move(callback)); }
    void VIVOADInsterVideoPlay(const JsonText& str, ChannelCallback callback) {
        ADInsterVideoPlay(str, std::move(callback));
    }

    // Each handler must pair its callback with the event of the same request; a mixed pair would
    // report the answer under the wrong event.
    void VIVOADInitCallback(int code) { Invoke(ADInitCallback, code, EVENT_INITAD); }
    void VIVOGameCenterCallback(int code) { Invoke(GameCenterCallback, code, EVENT_INITGAMECENTER); }
    void VIVOADVideoCallback(int code) { Invoke(ADVideoCallback, code, EVENT_ADVIDEO); }
    void VIVOADInsterVideoCallback(int code) { Invoke(ADInsterVideoCallback, code, EVENT_ADINSERTVIDEO); }
};
