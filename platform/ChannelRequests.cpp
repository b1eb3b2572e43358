/*
 * Turns a channel id into a call on the matching channel component. Each public function bundles
 * one lambda per component class that supports the operation, OnChannel picks the registry entry
 * for the id, and SendTo calls the lambda that accepts that entry's type. Whether a channel
 * supports an operation is therefore settled at compile time by which lambdas are present, while
 * an empty registry entry is found at run time. The calls are made before the function returns,
 * which is why the lambdas may capture by reference.
 */
#include "platform/ChannelRequests.h"

#include "engine/core/Engine.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include <type_traits>
#include <utility>

namespace {

// A request given as one function per channel component class that has it.
template <class... F>
struct PerChannel : F... {
    using F::operator()...;
};
// Lets PerChannel{...} take its base types from the lambdas listed in it, since lambda types have
// no names to write out.
template <class... F>
PerChannel(F...) -> PerChannel<F...>;

template <class T, class Request>
bool SendTo(engine::Engine& engine, const engine::Handle<T>& entry, const char* name, Request& request) {
    // Without a lambda for T, the other branch is compiled: it returns false without looking at
    // the entry or writing to the log.
    if constexpr (std::is_invocable_v<Request&, T&>) {
        T* channel = entry.get();
        if (!channel) {
            engine.log().errorf("no channel component in GameEntry::{}; the request is not sent", name);
            return false;
        }
        request(*channel);
        return true;
    } else {
        return false;
    }
}

// An id outside the five cases returns false silently. A new channel needs a case here and a
// lambda in each operation it supports.
template <class Request>
bool OnChannel(engine::Engine& e, int channel, Request request) {
    switch (channel) {
        case PlatformMessage::PLATFORM_OPPO: return SendTo(e, GameEntry::OPPOSDK, "OPPOSDK", request);
        case PlatformMessage::PLATFORM_VIVO: return SendTo(e, GameEntry::VIVOSDK, "VIVOSDK", request);
        case PlatformMessage::PLATFORM_HUAWEI: return SendTo(e, GameEntry::HUAWEISDK, "HUAWEISDK", request);
        case PlatformMessage::PLATFORM_Ohayoo: return SendTo(e, GameEntry::OhayooSDK, "OhayooSDK", request);
        case PlatformMessage::PLATFORM_XiaoMi: return SendTo(e, GameEntry::XiaoMiSDK, "XiaoMiSDK", request);
        default: return false;
    }
}

}  // namespace

namespace ChannelRequests {

bool Common(engine::Engine& e, int channel, int eventid) {
    return OnChannel(e, channel,
                     PerChannel{[&](OPPOSDKComponent& c) { c.OPPOCommon(eventid); },
                                [&](VIVOSDKComponent& c) { c.VIVOCommon(eventid); },
                                [&](HUAWEISDKComponent& c) { c.HUAWEICommon(eventid); },
                                [&](OhayooSDKComponent& c) { c.OhayooCommon(eventid); },
                                [&](XiaoMiSDKComponent& c) { c.XiaoMiCommon(eventid); }});
}

// Every lambda moves from the same callback, which works because at most one of them runs. When
// false is returned, the callback has not been handed on and is destroyed uncalled.
bool ADVideoPlay(engine::Engine& e, int channel, ChannelCallback callback) {
    return OnChannel(e, channel,
                     PerChannel{[&](OPPOSDKComponent& c) { c.OPPOADVideoPlay(std::nullopt, std::move(callback)); },
                                [&](VIVOSDKComponent& c) { c.VIVOADVideoPlay(std::nullopt, std::move(callback)); },
                                [&](HUAWEISDKComponent& c) { c.HUAWEIADVideoPlay(std::nullopt, std::move(callback)); },
                                [&](OhayooSDKComponent& c) { c.OhayooADVideoPlay(std::nullopt, std::move(callback)); },
                                [&](XiaoMiSDKComponent& c) { c.XiaoMiADVideoPlay(std::nullopt, std::move(callback)); }});
}

// Ohayoo and XiaoMi have no lambda here, so both return false even when their components are
// registered.
bool ADInsterVideoPlay(engine::Engine& e, int channel, ChannelCallback callback) {
    return OnChannel(
        e, channel,
        PerChannel{[&](OPPOSDKComponent& c) { c.OPPOADInsterVideoPlay(std::nullopt, std::move(callback)); },
                   [&](VIVOSDKComponent& c) { c.VIVOADInsterVideoPlay(std::nullopt, std::move(callback)); },
                   [&](HUAWEISDKComponent& c) { c.HUAWEIADInsterVideoPlay(std::nullopt, std::move(callback)); }});
}

}  // namespace ChannelRequests
