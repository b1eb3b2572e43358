#pragma once
// A sound clip: 16-bit samples read from a WAV (PCM of 8, 16, 24 or 32 bits, or 32-bit
// float) or Ogg Vorbis file under assets/, mono or stereo, interleaved.
//
// A clip lasts at most kMaxClipSeconds, and a clip decoded whole holds at most
// kMaxDecodedBytes of samples: longer or larger files are refused with an error, so
// that a small file that claims hours of sound takes no memory. An Ogg clip longer
// than kMaxWholeSeconds (music) is not decoded whole: the clip keeps the file's bytes
// and each voice that plays it decodes it as it goes (SoundStream).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr double kMaxClipSeconds = 600;
constexpr size_t kMaxDecodedBytes = size_t{64} << 20;
constexpr double kMaxWholeSeconds = 30;

struct SoundClip {
    std::string name;  // the path it was read from, as given
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // the decoded samples; empty for a streamed clip
    // A streamed clip: the bytes of its Ogg file, and the frames it lasts.
    std::shared_ptr<const std::string> encoded;
    size_t encodedFrames = 0;

    bool streamed() const { return encoded != nullptr; }
    size_t frames() const {
        if (encoded) return encodedFrames;
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    // Seconds at pitch 1.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Reads a clip; on failure returns nullptr and sets `error` to
// "<displayName>: <what was expected>".
std::shared_ptr<const SoundClip> LoadSoundClip(const std::filesystem::path& path, const std::string& displayName,
                                               std::string& error);
// The same for the bytes of a file; the kind is told by its first bytes.
std::shared_ptr<const SoundClip> DecodeSoundClip(std::string_view bytes, const std::string& displayName,
                                                 std::string& error);

// Reads the samples of a clip in order from its start: a streamed clip decoded as it
// is read, any other copied from its samples. A stream that turns out damaged part
// way, or shorter than it claimed, reads as silence to the clip's end, so a voice
// always lasts the clip's length.
class SoundStream {
public:
    explicit SoundStream(std::shared_ptr<const SoundClip> clip);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Fills `frames` frames (frames times channels values) from where the last read
    // ended; returns the frames filled, fewer only at the clip's end.
    size_t read(int16_t* out, size_t frames);
    // Back to the clip's start.
    void rewind();

    struct Decoder;  // the Ogg Vorbis decoder, inside SoundClip.cpp

private:
    std::shared_ptr<const SoundClip> clip_;
    std::unique_ptr<Decoder> decoder_;  // streamed clips only; null once damaged
    size_t at_ = 0;                     // frames read
};

}  // namespace engine
