// The window's sound output on SDL's silent audio driver: the device's own thread
// pulls the voices through the mixer until they have played.
#include "engine/audio/SoundClip.h"
#include "game/SdlSoundOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(SoundDevice, TheDevicePlaysAVoiceToItsEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<SdlSoundOutput> out = SdlSoundOutput::Open(error);
    ASSERT_NE(out, nullptr) << error;
    auto clip = std::make_shared<engine::SoundClip>();
    clip->sampleRate = 22050;
    clip->samples.assign(2205, 1000);  // 0.1 s
    out->start({1, clip, 1, 1, false});
    out->start({2, clip, 1, 1, true});
    EXPECT_EQ(out->voiceCount(), 2u);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out->voiceCount() > 1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(out->voiceCount(), 1u) << "the clip played through; the looping one goes on";
    out->stop(2);
    EXPECT_EQ(out->voiceCount(), 0u);
}

}  // namespace
