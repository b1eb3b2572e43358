#pragma once
// A sound clip: decoded 16-bit samples read from a WAV (PCM of 8, 16, 24 or 32 bits,
// or 32-bit float) or Ogg Vorbis file under assets/, mono or stereo, interleaved.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SoundClip {
    std::string name;  // the path it was read from, as given
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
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

}  // namespace engine
