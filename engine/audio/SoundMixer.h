#pragma once
// Mixes the playing voices into a device's buffer: an output for a sound device that
// asks for samples on its own thread. Calls from the main thread (start, change,
// stop) and `mix` from the device's thread take the mixer's lock, so neither sees the
// other half done.
//
// Each voice is read at its pitch times the clip's rate over the device's rate, with
// linear interpolation between samples; a mono clip is heard on every channel, a
// stereo clip on a mono device as the mean of its two. Voices are summed at their
// volume, on a stereo device panned by balance (a voice panned to one side is at
// full there and fades out on the other; at the centre both are full), and
// clamped to 16 bits. A streamed clip is decoded as the voice plays, a few
// thousand frames at a time. A voice that plays to its end (not looping) is
// dropped; the audio service keeps its own account of which sounds have ended.
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundOutput.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class SoundMixer : public SoundOutput {
public:
    // `channels` is 1 or 2 (other values are taken as 2).
    SoundMixer(int deviceRate, int channels);

    void start(const SoundVoice& voice) override;
    void change(const SoundVoice& voice) override;
    void stop(uint64_t voiceId) override;

    // Fills `frames` frames of interleaved samples (frames times channels values).
    void mix(int16_t* out, size_t frames);
    // Voices still sounding.
    size_t voiceCount() const;

private:
    struct Voice {
        SoundVoice voice;
        double position = 0;  // in frames of the clip
        // A streamed clip: its reader and the frames decoded last, from frame
        // `windowStart`; `head` is the clip's first frame, for the step from its last
        // frame over to its first.
        std::unique_ptr<SoundStream> stream;
        std::vector<int16_t> window;
        size_t windowStart = 0;
        size_t windowFrames = 0;
        int16_t head[2] = {0, 0};
    };
    // Adds one voice into `acc`; false once it has played to its end.
    bool addVoice(Voice& v, std::vector<float>& acc, size_t frames) const;
    // The samples of frame `i` (below the clip's length) of a streamed voice.
    static const int16_t* streamedFrame(Voice& v, size_t i);

    int deviceRate_;
    int channels_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<float> acc_;  // the mix before clamping, reused between calls
};

}  // namespace engine
