/*
 * Queues native results as they arrive and hands them out on the frame step, so channel code runs
 * inside onFrame and not inside the delivery call. Dispatch validates a result, ChannelFor turns
 * its number into a component, and that component's HandlerCallBack gets the last two digits with
 * the whole message.
 */
#include "platform/CommonSDKHelper.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/json/JsonParse.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformResult.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

void CommonSDKHelper::OnMessageFromPlatform2Orvel(const std::string& strJson) {
    std::string error;
    msgQueue.push_back({engine::ParseJson(strJson, error), strJson});
}

void CommonSDKHelper::onFrame() {
    while (!msgQueue.empty()) {
        // Taken out of the queue before dispatch, so a malformed result is already gone when the
        // loop returns early and is not tried again next frame.
        const QueuedResult result = std::move(msgQueue.front());
        msgQueue.pop_front();
        if (!Dispatch(result)) return;
    }
}

namespace {
template <class C>
ChannelSDKComponent* Registered(engine::Engine& engine, const engine::Handle<C>& entry, const char* name,
                                int64_t iMsgId) {
    if (C* c = entry.get()) return c;
    engine.log().errorf("native result {} dropped: no channel component in GameEntry::{}", iMsgId, name);
    return nullptr;
}
}  // namespace

ChannelSDKComponent* CommonSDKHelper::ChannelFor(int64_t n) {
    engine::Engine& e = engine();
    if (n >= 300 && n <= 399) return Registered(e, GameEntry::HUAWEISDK, "HUAWEISDK", n);
    if (n >= 200 && n <= 299) return Registered(e, GameEntry::VIVOSDK, "VIVOSDK", n);
    if (n >= 100 && n <= 199) return Registered(e, GameEntry::OPPOSDK, "OPPOSDK", n);
    if (n >= 400 && n <= 499) return Registered(e, GameEntry::OhayooSDK, "OhayooSDK", n);
    if (n >= 500 && n <= 599) return Registered(e, GameEntry::XiaoMiSDK, "XiaoMiSDK", n);
    return nullptr;
}

bool CommonSDKHelper::Dispatch(const QueuedResult& result) {
    if (!result.message.is_object()) {
        engine().log().errorf("native result dropped: not a JSON object: {}", ResultExcerpt(result.text));
        return false;
    }
    const std::optional<int64_t> id = ReadResultInteger(result.message, "iMsgId");
    if (!id) {
        engine().log().errorf("native result dropped: \"iMsgId\" is missing or not an integer in {}",
                              ResultExcerpt(result.text));
        return false;
    }
    ChannelSDKComponent* channel = ChannelFor(*id);
    // A number without a component does not count as malformed, so the results behind it are still
    // handled in this frame.
    if (!channel) return true;
    // 305 goes to HUAWEISDK with code 5. ChannelFor has already limited the number to 100..599, so
    // the remainder is 0..99 and the cast loses nothing.
    return channel->HandlerCallBack(static_cast<int>(*id % 100), result.message);
}

void CommonSDKHelper::Describe(engine::ClassBuilder<CommonSDKHelper>& c) {
    c.method("OnMessageFromPlatform2Orvel", &CommonSDKHelper::OnMessageFromPlatform2Orvel);
}
