#pragma once
// Requests to the build's channel, by channel id (PlatformMessage::PLATFORM_OPPO...),
// through GameEntry's registry of channel components. Each returns true when the
// request was handed to a channel component; false when the channel has no such
// operation (nothing happens) or its registry entry is empty (an error in the log).
#include "platform/ChannelCallback.h"

namespace engine {
class Engine;
}

namespace ChannelRequests {

// <C>Common(eventid), on all five channels.
bool Common(engine::Engine& engine, int channel, int eventid);
// <C>ADVideoPlay with no JSON text, on all five channels.
bool ADVideoPlay(engine::Engine& engine, int channel, ChannelCallback callback);
// <C>ADInsterVideoPlay with no JSON text, on OPPO, VIVO and Huawei.
bool ADInsterVideoPlay(engine::Engine& engine, int channel, ChannelCallback callback);

}  // namespace ChannelRequests
