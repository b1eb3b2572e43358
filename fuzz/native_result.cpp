// Result texts from the native channel layer, delivered to the hidden receiver as the
// phone delivers them and dispatched in the next frame to the channel component of
// the build. The first byte picks the channel (1 to 5, or none).
#include "fuzz/support/FuzzSupport.h"

#include "platform/CommonSDKComponent.h"
#include "platform/PlatformMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The boot object's registry is one per process: one engine serves every channel.
    static fuzzing::StartupEngine startup(2);
    if (size == 0) return 0;
    engine::Engine& e = *startup.engine;
    PlatformMessage::mChannel = data[0] % 6;
    e.native().post(CommonSDKComponent::RECEIVER_NAME, "OnMessageFromPlatform2Orvel", fuzzing::Text(data + 1, size - 1));
    e.frame(0.05);
    e.frame(0.05);
    return 0;
}
