/*
 * Resamples each voice into a float sum and rounds that sum to 16 bits. A voice enters through
 * start and waits in a list; each mix walks the list, moves every voice on by its own step and
 * drops those that report their end. Streamed voices read through a sliding window of decoded
 * frames instead of the clip's samples. One mutex guards the list, and the helpers that read a
 * voice run with it held.
 */
#include "engine/audio/SoundMixer.h"

#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoundMixer::SoundMixer(int deviceRate, int channels)
    : deviceRate_(deviceRate > 0 ? deviceRate : 44100), channels_(channels == 1 ? 1 : 2) {}

namespace {
constexpr size_t kWindowFrames = 4096;
}  // namespace

// A clip without frames is refused here, so the wraps by the clip's length in addVoice never
// divide by zero.
void SoundMixer::start(const SoundVoice& voice) {
    if (!voice.clip || voice.clip->frames() == 0) return;
    Voice v;
    v.voice = voice;
    if (voice.clip->streamed()) {
        // Opened and first read here, on the caller's thread, not the device's.
        const auto channels = static_cast<size_t>(voice.clip->channels);
        v.stream = std::make_unique<SoundStream>(voice.clip);
        v.window.resize(kWindowFrames * channels);
        v.windowFrames = v.stream->read(v.window.data(), kWindowFrames);
        std::copy_n(v.window.begin(), channels, v.head);
    }
    // Locked only for the insertion, so decoding the first window does not hold up mix.
    std::lock_guard lock(mutex_);
    voices_.push_back(std::move(v));
}

// The returned pointer is good only until the next call, which may overwrite the window, so
// callers take the value at once.
const int16_t* SoundMixer::streamedFrame(Voice& v, size_t i) {
    const auto channels = static_cast<size_t>(v.voice.clip->channels);
    if (i < v.windowStart) {  // looped back to the start
        v.stream->rewind();
        v.windowStart = 0;
        v.windowFrames = v.stream->read(v.window.data(), kWindowFrames);
    }
    // A high pitch can jump past a whole window, hence a loop. It needs `i` below the clip's
    // length: at the end a read adds no frames and the window would stop moving.
    while (i >= v.windowStart + v.windowFrames) {
        // The window moves on keeping its last frame, which the step to the next
        // frame still reads.
        std::copy_n(v.window.begin() + static_cast<std::ptrdiff_t>((v.windowFrames - 1) * channels), channels,
                    v.window.begin());
        // With frames 0 to 4095 held and 4096 asked for, the window becomes 4095 to 8190.
        v.windowStart += v.windowFrames - 1;
        v.windowFrames = 1 + v.stream->read(v.window.data() + channels, kWindowFrames - 1);
    }
    return &v.window[(i - v.windowStart) * channels];
}

void SoundMixer::change(const SoundVoice& voice) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.voice.id == voice.id) {
            v.voice.volume = voice.volume;
            v.voice.pitch = voice.pitch;
            v.voice.loop = voice.loop;
            v.voice.pan = voice.pan;
        }
}

void SoundMixer::stop(uint64_t voiceId) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voiceId](const Voice& v) { return v.voice.id == voiceId; });
}

size_t SoundMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

bool SoundMixer::addVoice(Voice& v, std::vector<float>& acc, size_t frames) const {
    const SoundClip& clip = *v.voice.clip;
    const size_t length = clip.frames();
    const int clipChannels = std::max(clip.channels, 1);
    // Clip frames per device frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device gives 0.5. A
    // negative pitch counts as 0 and holds the voice on its frame.
    const double step = std::max(v.voice.pitch, 0.0f) * clip.sampleRate / deviceRate_;
    const float volume = std::clamp(v.voice.volume, 0.0f, 1.0f);
    // A balance pan: the far side fades out, the near side stays at full.
    const float pan = channels_ == 2 ? std::clamp(v.voice.pan, -1.0f, 1.0f) : 0.0f;
    // A pan of 0.5 gives 0.5 on the left and 1 on the right.
    const float gain[2] = {std::min(1.0f, 1 - pan), std::min(1.0f, 1 + pan)};
    // The sample of channel `c` at frame `i`, looping or silent past the end.
    auto at = [&](size_t i, int c) -> float {
        const auto channel = static_cast<size_t>(std::min(c, clipChannels - 1));
        if (i >= length) {
            if (!v.voice.loop) return 0;
            i %= length;
            // Only the step from the last frame reaches past the end.
            if (v.stream) return v.head[channel];
        }
        if (v.stream) return streamedFrame(v, i)[channel];
        return clip.samples[i * static_cast<size_t>(clipChannels) + channel];
    };
    for (size_t f = 0; f < frames; ++f) {
        if (v.position >= static_cast<double>(length)) {
            if (!v.voice.loop) return false;
            // Keeps the fraction, so a loop does not drift: position 100.5 in a clip of 100 frames
            // becomes 0.5.
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
        const auto i = static_cast<size_t>(v.position);
        const auto t = static_cast<float>(v.position - static_cast<double>(i));
        for (int c = 0; c < channels_; ++c) {
            float s;
            if (channels_ == 1 && clipChannels >= 2)
                s = 0.5f * ((1 - t) * (at(i, 0) + at(i, 1)) + t * (at(i + 1, 0) + at(i + 1, 1)));
            else
                s = (1 - t) * at(i, c) + t * at(i + 1, c);
            acc[f * static_cast<size_t>(channels_) + static_cast<size_t>(c)] += s * volume * gain[c];
        }
        v.position += step;
    }
    return v.voice.loop || v.position < static_cast<double>(length);
}

void SoundMixer::mix(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex_);
    acc_.assign(frames * static_cast<size_t>(channels_), 0.0f);
    std::erase_if(voices_, [&](Voice& v) { return !addVoice(v, acc_, frames); });
    // Clamping waits for the full sum: two voices at 30000 make 60000 and come out as 32767.
    for (size_t i = 0; i < acc_.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(acc_[i]), -32768L, 32767L));
}

}  // namespace engine
