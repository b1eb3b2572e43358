#include "game/SdlSoundOutput.h"

#include <SDL2/SDL.h>

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlSoundOutput> out(new SdlSoundOutput());
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms a buffer: late enough to never starve, early enough to follow the game
    want.callback = &SdlSoundOutput::Fill;
    want.userdata = out.get();
    // Nothing may differ from what was asked: SDL converts to the device's format.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (out->device_ == 0) {
        error = std::string("no sound: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->mixer_ = std::make_unique<engine::SoundMixer>(want.freq, want.channels);
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlSoundOutput::~SdlSoundOutput() {
    // Closing waits for a running callback, so the mixer outlives every call into it.
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::Fill(void* self, uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlSoundOutput*>(self);
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * 2);
    out->mixer_->mix(reinterpret_cast<int16_t*>(stream), frames);
}
