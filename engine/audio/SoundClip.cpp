/*
 * Turns the bytes of a WAV or Ogg Vorbis file into interleaved 16-bit samples. Loading reads the
 * whole file into memory, then the leading bytes choose the decoder. Both decoders accept only
 * mono or stereo at 1000 to 384000 frames a second. A failure returns null with a message that
 * starts with the display name, and a success clears the message.
 */
#include "engine/audio/SoundClip.h"

#include "engine/json/JsonParse.h"

// The decoder itself is in the stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Larger files are refused before they are read.
constexpr size_t kMaxFileBytes = 64u << 20;

// The top byte is widened to unsigned before its shift, because as an int a value of 128 or more
// would run into the sign bit. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Scaling by 32767 keeps both ends symmetric: 1 gives 32767, -1 gives -32767, and anything beyond
// is clamped first.
int16_t FromFloat(float v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// One sample of `bits` bits at p, as 16 bits.
int16_t Sample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        // Copied rather than read through a float pointer, because the sample may sit at an
        // unaligned address.
        std::memcpy(&f, p, 4);
        return FromFloat(f);
    }
    switch (bits) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and 255 becomes
        // 32512.
        case 8: return static_cast<int16_t>((p[0] - 128) << 8);
        case 16: return static_cast<int16_t>(U16(p));
        // Wider integers keep their upper 16 bits: little-endian order puts those after one low
        // byte here and after two in the 32-bit case.
        case 24: return static_cast<int16_t>(U16(p + 1));
        default: return static_cast<int16_t>(U16(p + 2));
    }
}

std::shared_ptr<const SoundClip> DecodeWav(std::string_view bytes, const std::string& name, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = name + ": " + what;
        return nullptr;
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    // Chunks: a four-letter id and a little-endian size, padded to even sizes.
    for (size_t at = 12; at + 8 <= size;) {
        const std::string_view id(bytes.data() + at, 4);
        const size_t length = U32(data + at + 4);
        const size_t body = at + 8;
        // Compared with the bytes left instead of adding length to body, so a huge length cannot
        // wrap around. The loop condition ensures body is at most size.
        if (length > size - body) return fail("chunk \"" + std::string(id) + "\": expected no more bytes than the file has");
        if (id == "fmt ") {
            if (length < 16) return fail("chunk \"fmt \": expected at least 16 bytes");
            format = U16(data + body);
            channels = U16(data + body + 2);
            // A rate too large for an int turns negative here and is refused by the range check
            // below.
            rate = static_cast<int>(U32(data + body + 4));
            bits = U16(data + body + 14);
            // In this form the real format code is the first two bytes of the sub-format at offset
            // 24, hence the need for 26 bytes.
            if (format == 0xFFFE && length >= 26) format = U16(data + body + 24);  // the extensible form
        } else if (id == "data") {
            samples = data + body;
            sampleBytes = length;
        }
        // A chunk of 5 bytes is followed by one padding byte, so the walk moves on by 6.
        at = body + length + (length & 1);
    }
    // Checked after the whole walk, so the two chunks may come in either order; if one is
    // repeated, the last counts.
    if (!format) return fail("chunk \"fmt \": expected one");
    if (!samples) return fail("chunk \"data\": expected one");
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("chunk \"fmt \": expected PCM of 8, 16, 24 or 32 bits or 32-bit float samples");
    if (channels < 1 || channels > 2) return fail("chunk \"fmt \": expected 1 or 2 channels");
    if (rate < 1000 || rate > 384000) return fail("chunk \"fmt \": expected a sample rate from 1000 to 384000");
    const size_t step = static_cast<size_t>(bits / 8);
    // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, which make 2 frames,
    // so 4 samples are kept.
    const size_t count = sampleBytes / step / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) clip->samples[i] = Sample(samples + i * step, bits, isFloat);
    error.clear();
    return clip;
}

std::shared_ptr<const SoundClip> DecodeOgg(std::string_view bytes, const std::string& name, std::string& error) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out) {
        std::free(out);
        error = name + ": expected an Ogg Vorbis stream that decodes";
        return nullptr;
    }
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->channels = channels;
    const bool kept = (channels == 1 || channels == 2) && rate >= 1000 && rate <= 384000;
    // The samples are copied because the decoder's buffer is released with free just below,
    // whether or not the clip is kept.
    if (kept) clip->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(out);
    if (!kept) {
        error = name + ": expected 1 or 2 channels at a sample rate from 1000 to 384000";
        return nullptr;
    }
    error.clear();
    return clip;
}

}  // namespace

std::shared_ptr<const SoundClip> DecodeSoundClip(std::string_view bytes, const std::string& displayName,
                                                 std::string& error) {
    // The 12-byte minimum also covers the WAV decoder, which starts its chunk walk at offset 12
    // without looking at the header again.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
        return DecodeWav(bytes, displayName, error);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return DecodeOgg(bytes, displayName, error);
    error = displayName + ": expected a WAV (RIFF WAVE) or Ogg Vorbis file";
    return nullptr;
}

std::shared_ptr<const SoundClip> LoadSoundClip(const std::filesystem::path& path, const std::string& displayName,
                                               std::string& error) {
    std::string bytes;
    if (!ReadTextFile(path, bytes, error, kMaxFileBytes)) {
        error = displayName + ": " + error;
        return nullptr;
    }
    return DecodeSoundClip(bytes, displayName, error);
}

}  // namespace engine
