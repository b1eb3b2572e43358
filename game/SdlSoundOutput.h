#pragma once
// Sound heard through SDL2's audio device: a mixer of the playing voices (see
// engine/audio/SoundMixer.h) that the device's thread pulls samples from. Plugged
// into the audio service by the window; headless runs have no output.
#include "engine/audio/SoundMixer.h"

#include <cstdint>
#include <memory>
#include <string>

class SdlSoundOutput : public engine::SoundOutput {
public:
    // Opens the default device as 16-bit stereo at 44.1 kHz (SDL converts to what the
    // device takes). nullptr with `error` set when there is no device.
    static std::unique_ptr<SdlSoundOutput> Open(std::string& error);
    ~SdlSoundOutput() override;

    void start(const engine::SoundVoice& voice) override { mixer_->start(voice); }
    void change(const engine::SoundVoice& voice) override { mixer_->change(voice); }
    void stop(uint64_t voiceId) override { mixer_->stop(voiceId); }
    // Voices the device has not played to their end yet.
    size_t voiceCount() const { return mixer_->voiceCount(); }

private:
    SdlSoundOutput() = default;
    static void Fill(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    std::unique_ptr<engine::SoundMixer> mixer_;
};
