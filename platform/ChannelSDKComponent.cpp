/*
 * Carries requests from a channel component to the bridge and brings the results back to whoever
 * asked. A request stores its callback in the slot for its kind and then sends a message number
 * made from channel and event. HandlerCallBack takes the answer, uses Route to find the same slot,
 * reads the result code and passes it to Invoke. Request and Route must agree on the slot of each
 * event, or an answer would reach the wrong caller.
 */
#include "platform/ChannelSDKComponent.h"

#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/PlatformResult.h"

#include <fmt/format.h>

void ChannelSDKComponent::Common(int eventid) {
    engine().log().info(fmt::format("{} {}Common =>{}", word_, word_, eventid));
    // Another value would land in another channel's numbers (or outside them all).
    if (eventid < 1 || eventid > 99) {
        engine().log().errorf("{}Common: event {} is outside 1..99; nothing sent", word_, eventid);
        return;
    }
    Send(eventid, std::nullopt);
}

void ChannelSDKComponent::ADInit(const JsonText& strJson, ChannelCallback callback) {
    Request(" AD init =>", strJson, ADInitCallback, std::move(callback), EVENT_INITAD);
}

void ChannelSDKComponent::GameCenterInit(const JsonText& str, ChannelCallback callback) {
    Request(" GameCenter Init =>", str, GameCenterCallback, std::move(callback), EVENT_INITGAMECENTER);
}

void ChannelSDKComponent::Login(const JsonText& strJson, ChannelCallback callback) {
    // This check must come first, because loginSlot_ is dereferenced below to pass the slot by
    // reference.
    if (!loginSlot_) {
        engine().log().errorf("{}: this channel has no login; nothing sent", word_);
        return;
    }
    Request(" Login =>", strJson, *loginSlot_, std::move(callback), 7);
}

void ChannelSDKComponent::ADVideoPlay(const JsonText& str, ChannelCallback callback) {
    // Cleared before the request goes out, so that its answer is not mistaken for a repeat of one
    // already paid.
    videoPaid_ = false;
    Request(" video play  =>", str, ADVideoCallback, std::move(callback), EVENT_ADVIDEO);
}

void ChannelSDKComponent::ADInsterVideoPlay(const JsonText& str, ChannelCallback callback) {
    if (!routesInsterVideo_) {
        engine().log().errorf("{}: this channel has no interstitial video; nothing sent", word_);
        return;
    }
    Request(" inster video play  =>", str, ADInsterVideoCallback, std::move(callback), 8);
}

void ChannelSDKComponent::Request(const char* what, const JsonText& json, ChannelCallback& slot,
                                  ChannelCallback callback, int eventId) {
    engine().log().info(std::string(word_) + what + json.value_or(""));
    // Stored before sending, so that an answer finds the new callback in place however soon it
    // comes.
    slot = std::move(callback);
    Send(eventId, json);
}

void ChannelSDKComponent::Send(int eventId, const JsonText& json) {
    CommonSDKComponent* bridge = GameEntry::CommonSDK.get();
    if (!bridge) {
        engine().log().errorf("{}: no bridge (GameEntry::CommonSDK is empty); message {} not sent", word_,
                              GetMessageId(eventId));
        return;
    }
    bridge->SendOrvelMessageToPlatform(GetMessageId(eventId), json);
}

// Returns the address of the field, not a copy, so the callback stored last is the one found. Null
// means that the event is not routed on this channel, as for 3, 4 and 6, or for 7 without a login
// slot.
ChannelCallback* ChannelSDKComponent::Route(int eventId) {
    switch (eventId) {
        case EVENT_INITAD: return &ADInitCallback;
        case EVENT_INITGAMECENTER: return &GameCenterCallback;
        case EVENT_ADVIDEO: return &ADVideoCallback;
        case 7: return loginSlot_;
        case 8: return routesInsterVideo_ ? &ADInsterVideoCallback : nullptr;
        default: return nullptr;
    }
}

bool ChannelSDKComponent::HandlerCallBack(int eventId, const engine::Json& message) {
    const ChannelCallback* slot = Route(eventId);
    if (!slot) {
        engine().log().error(fmt::format("PlatformMessage.PLATFORM_{} No EventId:{}", word_, eventId));
        // True even though nothing was called: false is kept for a routed result without a usable
        // code.
        return true;
    }
    const std::optional<int> code = ReadResultInt(message, "iPararm1");
    if (!code) {
        engine().log().errorf("native result dropped: \"iPararm1\" is missing or not a 32-bit integer in {}",
                              ResultExcerpt(message.dump()));
        return false;
    }
    if (eventId == EVENT_ADVIDEO) {
        if (videoPaid_) {
            engine().log().warningf("{}: another answer {} to the rewarded video that already paid; ignored", word_,
                                    *code);
            return true;
        }
        // Only a 1 closes the request: of the answers 0, 1, 1, the first two are passed on and the
        // third is ignored. The flag is set before Invoke because the callback may start another
        // video, which clears it again; setting it afterwards would block that video's reward.
        videoPaid_ = *code == 1;
    }
    Invoke(*slot, *code, eventId);
    return true;
}

void ChannelSDKComponent::Invoke(const ChannelCallback& slot, int code, int eventId) {
    // A copy: the callback may store a new one in the same field while it runs.
    const ChannelCallback callback = slot;
    if (!callback) return;
    // The call operator would also skip a callback whose owner is gone, but silently; checking
    // here leaves the dropped result in the log.
    if (callback.gone()) {
        engine().log().warningf("{}: the caller of message {} is gone; its result {} is dropped", word_,
                                GetMessageId(eventId), code);
        return;
    }
    callback(code);
}
