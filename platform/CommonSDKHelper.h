#pragma once
// The bridge to the native channel layer, incoming half: the component of the hidden
// receiver object "Rovanode4Platform". Each result text is parsed and queued on
// arrival; once per frame the queue is drained in arrival order and each result goes
// to its channel component, picked by the range of its message number "iMsgId".
//
// A result that is not a JSON object, or has no integer "iMsgId" (or, for an event
// its channel routes, no integer "iPararm1"), is dropped with an error in the log,
// and the results queued behind it wait for the next frame. Message numbers outside
// 100..599 are dropped silently.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/json/Json.h"

#include <deque>
#include <string>

class ChannelSDKComponent;

class CommonSDKHelper : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<CommonSDKHelper>& c);
    struct QueuedResult {
        engine::Json message;  // discarded when the text did not parse
        std::string text;      // as it arrived, for error messages
    };
    std::deque<QueuedResult> msgQueue;

    // Called by the engine with each result text from the native layer.
    void OnMessageFromPlatform2Orvel(const std::string& strJson);

    // The channel component that message number `iMsgId` belongs to, or nullptr when
    // the number lies outside every channel's range (or the component is gone, with
    // an error in the log).
    ChannelSDKComponent* ChannelFor(int64_t iMsgId);

protected:
    void onFrame() override;

private:
    // False when the result was malformed (it is dropped; the drain stops).
    bool Dispatch(const QueuedResult& result);
};
