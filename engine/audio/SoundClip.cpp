/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a clip of interleaved 16-bit samples, and reads
 * clips back in runs of frames. LoadSoundClip fetches the file and DecodeSoundClip picks the
 * decoder by the leading bytes. WAV and shorter Ogg files are decoded whole; an Ogg file longer
 * than kMaxWholeSeconds keeps its encoded bytes, which each SoundStream then decodes with a
 * Decoder of its own. A load that fails returns nullptr with the error led by the display name.
 */
#include "engine/audio/SoundClip.h"

#include "engine/json/JsonParse.h"

#include <fmt/format.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Larger files are refused before they are read.
constexpr size_t kMaxFileBytes = 64u << 20;

// Little-endian: 44 AC 00 00 (hex) gives 44100. The top byte is made unsigned before the shift,
// since as an int a byte of 128 or more would run into the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int16_t FromFloat(float v) {
    // NaN is the one value unequal to itself; clamp would let it through to lround, which has no
    // defined result for it.
    if (!(v == v)) return 0;  // NaN
    // Scaled by 32767 on both sides, so 1 gives 32767, -1 gives -32767 and 0.5 gives 16384.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// One sample of `bits` bits at p, as 16 bits.
int16_t Sample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return FromFloat(f);
    }
    switch (bits) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        case 8: return static_cast<int16_t>((p[0] - 128) << 8);
        case 16: return static_cast<int16_t>(U16(p));
        // Wider samples keep their top two bytes, which come last in little-endian order; the
        // lower bytes are dropped without rounding.
        case 24: return static_cast<int16_t>(U16(p + 1));
        default: return static_cast<int16_t>(U16(p + 2));
    }
}

// "" when a clip of `frames` frames fits the caps (the size cap only for a clip
// decoded whole), else what was expected.
std::string CheckLength(uint64_t frames, const SoundClip& clip, bool whole) {
    // Needs a sample rate above 0; both decoders check the rate's range before they call this.
    const double seconds = static_cast<double>(frames) / clip.sampleRate;
    if (seconds > kMaxClipSeconds)
        return fmt::format("lasts {:.0f} s; expected at most {:.0f} s", seconds, kMaxClipSeconds);
    if (whole && frames * static_cast<uint64_t>(clip.channels) * 2 > kMaxDecodedBytes)
        return fmt::format("{} MiB of samples; expected at most {} MiB", (frames * static_cast<uint64_t>(clip.channels) * 2) >> 20,
                           kMaxDecodedBytes >> 20);
    return {};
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
        // Compared with the bytes left rather than by adding to `body`; the loop condition keeps
        // `body` within `size`, so the subtraction cannot wrap.
        if (length > size - body) return fail("chunk \"" + std::string(id) + "\": expected no more bytes than the file has");
        if (id == "fmt ") {
            if (length < 16) return fail("chunk \"fmt \": expected at least 16 bytes");
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = static_cast<int>(U32(data + body + 4));
            bits = U16(data + body + 14);
            // In this form the real format code sits at offset 24, so the chunk must hold at least
            // 26 bytes for it to be read.
            if (format == 0xFFFE && length >= 26) format = U16(data + body + 24);  // the extensible form
        } else if (id == "data") {
            samples = data + body;
            sampleBytes = length;
        }
        // Chunks of other kinds are stepped over too. One of 7 bytes moves `at` by 16: 8 of
        // header, 7 of body and 1 of padding.
        at = body + length + (length & 1);
    }
    // Checked only after the whole walk, so the two chunks may come in either order.
    if (!format) return fail("chunk \"fmt \": expected one");
    if (!samples) return fail("chunk \"data\": expected one");
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("chunk \"fmt \": expected PCM of 8, 16, 24 or 32 bits or 32-bit float samples");
    if (channels < 1 || channels > 2) return fail("chunk \"fmt \": expected 1 or 2 channels");
    if (rate < 1000 || rate > 384000) return fail("chunk \"fmt \": expected a sample rate from 1000 to 384000");
    const size_t step = static_cast<size_t>(bits / 8);
    // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
    const size_t count = sampleBytes / step / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->channels = channels;
    if (std::string e = CheckLength(count / static_cast<size_t>(channels), *clip, true); !e.empty()) return fail(e);
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) clip->samples[i] = Sample(samples + i * step, bits, isFloat);
    error.clear();
    return clip;
}

// ---- Ogg Vorbis, through the reference decoder reading the bytes in memory ----

struct MemoryFile {
    std::string_view bytes;
    size_t at = 0;
};

// Follows fread: counts whole items, not bytes. With 10 bytes left, a request for 5 items of 4
// bytes copies 8 and returns 2; 0 tells the decoder that the data has ended.
size_t MemoryRead(void* into, size_t size, size_t count, void* source) {
    auto& f = *static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (f.bytes.size() - f.at) / size);
    std::memcpy(into, f.bytes.data() + f.at, n * size);
    f.at += n * size;
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto& f = *static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(f.bytes.size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f.at) : size;
    // Tests the offset against the room on either side before adding it. At 40 of 100 bytes,
    // SEEK_CUR accepts -40 to 60; the very end is a valid position, and a refused seek leaves `at`
    // as it was.
    if (offset < -base || offset > size - base) return -1;
    f.at = static_cast<size_t>(base + offset);
    return 0;
}

long MemoryTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

}  // namespace

// An open Ogg Vorbis stream over bytes that outlive it.
struct SoundStream::Decoder {
    // `vf` keeps a pointer to this member once openOn has run, so an open Decoder must stay where
    // it is in memory.
    MemoryFile file;
    OggVorbis_File vf{};
    bool open = false;
    int channels = 0;

    ~Decoder() {
        if (open) ov_clear(&vf);
    }
    // Opens the stream; on failure returns false with `why` set.
    bool openOn(std::string_view bytes, std::string& why) {
        file = {bytes, 0};
        // No close callback, as the bytes belong to someone else. The seek and tell callbacks make
        // the stream seekable, which ov_pcm_total and ov_pcm_seek require.
        static const ov_callbacks memory{MemoryRead, MemorySeek, nullptr, MemoryTell};
        if (ov_open_callbacks(&file, &vf, nullptr, 0, memory) < 0) {
            why = "expected an Ogg Vorbis stream that decodes";
            return false;
        }
        // Set before the checks below, so that the destructor also clears a stream refused for its
        // links.
        open = true;
        // Each link of a chained file may have its own channel count and rate, while a clip has
        // one of each.
        if (const long links = ov_streams(&vf); links != 1) {
            why = "expected one Vorbis stream (the file chains " + std::to_string(links) + ")";
            return false;
        }
        channels = ov_info(&vf, -1)->channels;
        return true;
    }
    // Decodes up to `frames` frames into `out`: the frames decoded, fewer at the
    // stream's end; -1 when the stream is damaged there.
    long read(int16_t* out, size_t frames) {
        const auto frameBytes = static_cast<size_t>(channels) * 2;
        size_t got = 0;
        while (got < frames) {
            int link = 0;
            // ov_read takes its size as an int and may return less than asked, hence the cap of
            // 65536 bytes and the loop around it.
            const int ask = static_cast<int>(std::min<size_t>((frames - got) * frameBytes, 1 << 16));
            const long n = ov_read(&vf, reinterpret_cast<char*>(out + got * static_cast<size_t>(channels)), ask,
                                   0 /* little-endian */, 2, 1, &link);
            // OV_HOLE is itself negative, so it has to be caught before the test for errors.
            if (n == OV_HOLE) continue;  // a gap in the data: the stream goes on after it
            if (n < 0) return -1;
            if (n == 0) break;
            // ov_read returns bytes: 4096 of them in stereo are 1024 frames.
            got += static_cast<size_t>(n) / frameBytes;
        }
        return static_cast<long>(got);
    }
};

namespace {

std::shared_ptr<const SoundClip> DecodeOgg(std::string_view bytes, const std::string& name, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = name + ": " + what;
        return nullptr;
    };
    SoundStream::Decoder d;
    std::string why;
    if (!d.openOn(bytes, why)) return fail(why);
    const vorbis_info& info = *ov_info(&d.vf, -1);
    if (info.channels < 1 || info.channels > 2 || info.rate < 1000 || info.rate > 384000)
        return fail("expected 1 or 2 channels at a sample rate from 1000 to 384000");
    const ogg_int64_t total = ov_pcm_total(&d.vf, -1);
    if (total < 0) return fail("expected an Ogg Vorbis stream that decodes");
    auto clip = std::make_shared<SoundClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(info.rate);
    clip->channels = info.channels;
    if (std::string e = CheckLength(static_cast<uint64_t>(total), *clip, false); !e.empty()) return fail(e);
    if (static_cast<double>(total) > kMaxWholeSeconds * static_cast<double>(info.rate)) {
        // Copied, because the caller's bytes need not outlive this call; LoadSoundClip's buffer
        // ends with it.
        clip->encoded = std::make_shared<const std::string>(bytes);
        clip->encodedFrames = static_cast<size_t>(total);
        error.clear();
        return clip;
    }
    // Grown as the samples come, not to the length claimed: a stream may end early.
    const auto channels = static_cast<size_t>(info.channels);
    for (size_t frames = 0; frames < static_cast<size_t>(total);) {
        constexpr size_t kStep = 16384;
        const size_t want = std::min(kStep, static_cast<size_t>(total) - frames);
        // Makes room for a full step, then the second resize cuts back to what came. A total of
        // 40000 frames goes in steps of 16384, 16384 and 7232.
        clip->samples.resize((frames + want) * channels);
        const long got = d.read(clip->samples.data() + frames * channels, want);
        if (got < 0) return fail("expected an Ogg Vorbis stream that decodes");
        frames += static_cast<size_t>(got);
        clip->samples.resize(frames * channels);
        // A short read means the stream has ended. Without this stop, a stream shorter than its
        // claimed total would keep yielding 0 frames and the loop would not finish.
        if (static_cast<size_t>(got) < want) break;
    }
    error.clear();
    return clip;
}

}  // namespace

std::shared_ptr<const SoundClip> DecodeSoundClip(std::string_view bytes, const std::string& displayName,
                                                 std::string& error) {
    // Bytes 4 to 7 hold the RIFF size and are not looked at.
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

// rewind reads the clip at once, so `clip` must not be null.
SoundStream::SoundStream(std::shared_ptr<const SoundClip> clip) : clip_(std::move(clip)) { rewind(); }

// Defined here, where Decoder is a complete type that can be destroyed.
SoundStream::~SoundStream() = default;

void SoundStream::rewind() {
    at_ = 0;
    if (!clip_->streamed()) return;
    // An open decoder is reused when it can seek to the start; otherwise a fresh one is opened
    // over the same encoded bytes.
    if (decoder_ && ov_pcm_seek(&decoder_->vf, 0) == 0) return;
    decoder_ = std::make_unique<Decoder>();
    std::string ignored;
    // With another channel count the decoder would fill `out` by a different frame size than read
    // works with. Without a decoder the stream still runs its full length, as silence.
    if (!decoder_->openOn(*clip_->encoded, ignored) || decoder_->channels != clip_->channels) decoder_.reset();
}

size_t SoundStream::read(int16_t* out, size_t frames) {
    // `at_` never passes the clip's end, so this cannot wrap. At frame 900 of 1000, a request for
    // 256 gives 100.
    const size_t n = std::min(frames, clip_->frames() - at_);
    const auto channels = static_cast<size_t>(clip_->channels);
    size_t got = 0;
    if (!clip_->streamed()) {
        std::copy_n(clip_->samples.begin() + static_cast<std::ptrdiff_t>(at_ * channels), n * channels, out);
        got = n;
    } else if (decoder_) {
        const long d = decoder_->read(out, n);
        // A damaged read counts as nothing, so frames it had already written to `out` are silenced
        // below as well.
        got = d < 0 ? 0 : static_cast<size_t>(d);
        if (got < n) decoder_.reset();  // damaged or shorter than it said: silence from here
    }
    std::fill(out + got * channels, out + n * channels, int16_t{0});
    // Advances by the frames handed out, silent ones included: if 60 of 100 were decoded, 40 are
    // zeros and the result is still 100. The clip thus keeps its stated length.
    at_ += n;
    return n;
}

}  // namespace engine
