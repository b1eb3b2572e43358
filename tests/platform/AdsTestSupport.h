#pragma once
// A fixture for the ads, coins and settings-panel tests: the start-up scene booted on
// a channel with the agreement not yet accepted, so that nothing is requested by
// itself and every request the recording activity sees is the test's own.
#include "PlatformTestSupport.h"

#include "platform/Admanager.h"
#include "platform/PlatformMessage.h"
#include "platform/VivoRpkSDK.h"

#include <cstdint>
#include <string>
#include <vector>

namespace adstest {

using platformtest::Info;

constexpr int OPPO = PlatformMessage::PLATFORM_OPPO;
constexpr int VIVO = PlatformMessage::PLATFORM_VIVO;
constexpr int HUAWEI = PlatformMessage::PLATFORM_HUAWEI;
constexpr int Ohayoo = PlatformMessage::PLATFORM_Ohayoo;
constexpr int XiaoMi = PlatformMessage::PLATFORM_XiaoMi;

class AdsTest : public platformtest::PlatformTest {
protected:
    void BootOn(int channel) {
        Boot(Info(channel), /*agreed=*/false);
        Frames(1);
        ASSERT_EQ(PlatformMessage::mChannel, channel);
        ASSERT_TRUE(device->sent.empty());
        engine->log().clearLines();
    }

    // "VivoManager" with the ads service and Admanager, in the active scene. Its first
    // frame has not run yet: the ads service is still in quick-game mode.
    engine::SceneObject& MakeVivoManager() {
        engine::SceneObject* o = engine->activeScene()->createObject("VivoManager");
        sdk = o->add<VivoRpkSDK>()->handle<VivoRpkSDK>();
        ads = o->add<Admanager>()->handle<Admanager>();
        return *o;
    }

    // The message numbers sent since the last call.
    std::vector<int64_t> TakeSent() {
        std::vector<int64_t> ids = device->ids();
        device->sent.clear();
        return ids;
    }
    int Coins() const { return engine->prefs().getInt("Coins"); }
    // Error lines that contain `text` (the start-up scene's own fetch of the switch
    // file may log an error of its own at any time).
    size_t ErrorsMentioning(const std::string& text) const {
        size_t n = 0;
        for (const engine::LogLine& l : engine->log().lines())
            n += l.level == engine::LogLevel::Error && l.text.find(text) != std::string::npos;
        return n;
    }
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (const engine::LogLine& l : engine->log().lines()) n += l.text == line;
        return n;
    }

    engine::Handle<VivoRpkSDK> sdk;
    engine::Handle<Admanager> ads;
};

}  // namespace adstest
