#pragma once
// Ogg Vorbis files for the sound tests: a short tone, and the same claiming to last
// longer than it does.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace oggfixture {

// A file of the clip fuzz target's corpus.
inline std::string CorpusFile(const char* name) {
    std::ifstream in(std::filesystem::path(BATTLEFALL_SOURCE_DIR) / "tests/fuzz/sound_clip" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One second of a tone, mono at 8000 frames a second.
inline std::string MonoOgg() { return CorpusFile("mono_8000.ogg"); }

// The Ogg file `ogg` with its last page claiming that the stream ends at `frames`
// frames (the page's checksum made again, as the decoder checks it).
inline std::string OggClaiming(std::string ogg, uint64_t frames) {
    const size_t page = ogg.rfind("OggS");
    for (size_t i = 0; i < 8; ++i) ogg[page + 6 + i] = static_cast<char>(frames >> (8 * i));
    std::memset(&ogg[page + 22], 0, 4);
    uint32_t crc = 0;
    for (size_t i = page; i < ogg.size(); ++i) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ogg[i])) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (size_t i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<char>(crc >> (8 * i));
    return ogg;
}

}  // namespace oggfixture
