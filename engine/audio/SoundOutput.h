#pragma once
// Where sound is heard. The audio service keeps every player's state itself (what
// plays, for how long, whether it has ended) and tells an output only what to start,
// change and stop, so that the game behaves the same heard or silent. Without an
// output (headless) nothing is heard. A window plugs an output that mixes the voices
// on its audio device (Audio::setOutput).
//
// All calls come from the main thread; an output that mixes on another thread keeps
// its own copy of the voices under its own lock. The clip outlives the voice.
#include <cstdint>
#include <memory>

namespace engine {

struct SoundClip;

struct SoundVoice {
    uint64_t id = 0;  // unique for the engine's run
    std::shared_ptr<const SoundClip> clip;
    float volume = 1;  // 0 to 1
    float pitch = 1;   // playback speed: 2 is an octave up and twice as fast
    bool loop = false;
    float pan = 0;     // -1 all left, 0 centre, 1 all right (a stereo device only)
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the voice from the clip's beginning.
    virtual void start(const SoundVoice& voice) = 0;
    // The voice's volume or pitch changed.
    virtual void change(const SoundVoice& voice) = 0;
    // Stops the voice (also when it has played to its end).
    virtual void stop(uint64_t voiceId) = 0;
};

}  // namespace engine
