// The activity's "getInfo" answer (the platform information) as the boot object reads
// it into the build's channel and server type, followed by a frame of the start-up
// scene with whatever was stored.
#include "fuzz/support/FuzzSupport.h"

#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::StartupEngine startup(2);
    engine::Engine& e = *startup.engine;
    GameEntry* entry = e.findComponent<GameEntry>();
    if (!entry) return 0;
    PlatformMessage::mChannel = 2;
    PlatformMessage::mServertype = PlatformMessage::SERVER_PUBLIC;
    startup.activity->info = fuzzing::Text(data, size);
    entry->GetPlatformInfoSave();
    (void)GameEntry::CurrentChannel(e);
    e.frame(0.05);
    return 0;
}
