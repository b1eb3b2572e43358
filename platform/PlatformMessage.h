#pragma once
// What this build runs on: the store channel, the server type and the company and
// contact lines of the agreement. Read once from the native layer when the boot
// object starts; the switch flag arrives later from the remote switch file.
// Static for the whole run; Reset() when a new boot object is created, so that one
// run (or one test's engine) never sees the previous one's values.
#include <string>

class PlatformMessage {
public:
    PlatformMessage() = delete;

    // Channel ids. A channel's message numbers are 100 x id + event (OPPO 100..199).
    static constexpr int PLATFORM_OPPO = 1;
    static constexpr int PLATFORM_VIVO = 2;
    static constexpr int PLATFORM_HUAWEI = 3;
    static constexpr int PLATFORM_Ohayoo = 4;
    static constexpr int PLATFORM_XiaoMi = 5;

    // "dev_server" puts the build in test mode; every other value is normal operation.
    static constexpr const char* SERVER_DEV = "dev_server";
    static constexpr const char* SERVER_PUBLIC = "public_server";

    static constexpr int PROTOCOL_TEXTONE = 1;
    static constexpr int PROTOCOL_TEXTTWO = 2;
    static constexpr const char* SCENE_STARE = "Start";
    static constexpr const char* SCENE_GAME = "Game";

    // The path of the remote switch file on the switch host.
    static constexpr const char* URL_PATH = "/OrvelAD/qelbrant.txt";

    static std::string mServertype;
    // 0 until the platform information has been read; a value outside 1..5 matches no
    // channel.
    static int mChannel;
    static std::string mCompany;
    static std::string mQQ;
    // This build's channel entry of the remote switch file; false until it is read.
    static bool mNetSwitch;
    // The switch file's address: the build setting "switch_host" followed by
    // URL_PATH. Set when a boot object is created; empty when the setting is unusable.
    static std::string url;

    static bool IsDevServer() { return mServertype == SERVER_DEV; }
    // Every member back to its value before any boot object ran.
    static void Reset();
};
