#pragma once
// What the five channel components share: the completion callbacks of the requests
// that expect an answer, the message numbering (100 x channel id + event), the log
// lines and the routing of results to the stored callbacks. Each channel component
// names its own operations (OPPOADInit, VIVOCommon...) and says which of the events
// 7 (login) and 8 (interstitial video) it routes.
//
// Each request writes its log line, then stores its callback (replacing the one
// stored before: the latest caller of a kind gets the next answer of that kind),
// then sends through the bridge GameEntry::CommonSDK.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "platform/ChannelCallback.h"

#include <optional>
#include <string>

// The JSON text of a request; std::nullopt is the null text that every request of
// this game sends.
using JsonText = std::optional<std::string>;

class ChannelSDKComponent : public engine::Component {
public:
    // Event values 1 to 6 mean the same on every channel.
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;

    ChannelCallback ADInitCallback;
    ChannelCallback GameCenterCallback;
    ChannelCallback ADVideoCallback;
    ChannelCallback ADInsterVideoCallback;

    // The channel's message number of event `id`.
    int GetMessageId(int id) const { return 100 * channel_ + id; }
    // Routes the result `message` of event `eventId` to its stored callback (a stored
    // null callback drops it), or logs an unrouted event as an error. Returns false,
    // with an error in the log, when a routed result lacks an integer "iPararm1".
    // A rewarded video pays at most once per request: once its callback has had a 1,
    // further answers to that request are logged and ignored.
    bool HandlerCallBack(int eventId, const engine::Json& message);

    int channel() const { return channel_; }
    const char* word() const { return word_; }

    // The operations behind each channel's named ones (OPPOADInit is ADInit on the
    // OPPO component), for callers that serve whichever channel the build runs in.
    // Login and ADInsterVideoPlay on a channel without them log an error and send
    // nothing.
    void Common(int eventid);
    void ADInit(const JsonText& strJson, ChannelCallback callback);
    void GameCenterInit(const JsonText& str, ChannelCallback callback);
    void Login(const JsonText& strJson, ChannelCallback callback);
    void ADVideoPlay(const JsonText& str, ChannelCallback callback);
    void ADInsterVideoPlay(const JsonText& str, ChannelCallback callback);

protected:
    // `word` starts the log lines and names the channel in errors ("OPPO", "HUAWEI");
    // `loginSlot` is the field that event 7 routes to (nullptr: the channel has no
    // login); `routesInsterVideo` says whether the channel has interstitial videos
    // (event 8 to ADInsterVideoCallback).
    ChannelSDKComponent(int channel, const char* word, ChannelCallback* loginSlot, bool routesInsterVideo)
        : channel_(channel), word_(word), loginSlot_(loginSlot), routesInsterVideo_(routesInsterVideo) {}

    // Invokes the callback stored in `slot` with `code`, if there is one.
    void Invoke(const ChannelCallback& slot, int code, int eventId);

private:
    void Request(const char* what, const JsonText& json, ChannelCallback& slot, ChannelCallback callback, int eventId);
    void Send(int eventId, const JsonText& json);
    ChannelCallback* Route(int eventId);

    int channel_;
    const char* word_;
    ChannelCallback* loginSlot_;
    bool routesInsterVideo_;
    // The latest rewarded-video request has had its success answer.
    bool videoPaid_ = false;
};
