// Sound files (WAV, Ogg Vorbis) through the decoders the game plays them with: the
// clip is decoded, read back as a stream, and mixed as a looping voice at an odd pitch.
#include "fuzz/support/FuzzSupport.h"

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundMixer.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto clip = engine::DecodeSoundClip(fuzzing::Text(data, size), "fuzz.ogg", error);
    if (!clip) return 0;
    std::vector<int16_t> out(4096 * 2);
    engine::SoundStream stream(clip);
    for (int i = 0; i < 16 && stream.read(out.data(), 4096) > 0; ++i) {
    }
    stream.rewind();
    stream.read(out.data(), 100);

    // A low output rate makes a voice go through its clip fast: a short clip loops
    // within the few frames mixed, and mixing (not decoding) stays a small part of a run.
    engine::SoundMixer mixer(8000, 2);
    mixer.start({1, clip, 0.8f, 3.7f, true});
    for (int i = 0; i < 4; ++i) mixer.mix(out.data(), 1024);
    return 0;
}
