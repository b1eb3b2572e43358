#include "engine/render/Image.h"

#include "engine/json/JsonParse.h"

#include <algorithm>
#include <cstring>

namespace {

// Every block the decoder asks for is bounded: the decoded pixels, the unpacked rows
// before them (up to 16 bits a channel and a filter byte a row) and the decoder's
// tables stay far below this, while a compressed stream that inflates beyond what its
// picture holds (a few hundred bytes can claim gigabytes) fails here instead of
// taking the memory.
constexpr size_t kMaxBlock = engine::kMaxImageBytes * 2 + (size_t{1} << 20);

void* ImageMalloc(size_t size) { return size <= kMaxBlock ? std::malloc(size) : nullptr; }
void* ImageRealloc(void* p, size_t size) { return size <= kMaxBlock ? std::realloc(p, size) : nullptr; }

}  // namespace

// The decoder is compiled here, private to this file, with only the formats the game
// reads.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) ImageMalloc(size)
#define STBI_REALLOC(p, size) ImageRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

std::optional<Image> DecodeImage(std::string_view bytes, std::string& error, bool bottomUp) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = bytes.size() >= 3 && std::memcmp(bytes.data(), "\xff\xd8\xff", 3) == 0;
    if (!png && !jpeg) {
        error = "expected a PNG or JPEG picture";
        return std::nullopt;
    }
    if (bytes.size() > kMaxImageFileBytes) {
        error = "larger than " + std::to_string(kMaxImageFileBytes) + " bytes; not read";
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    uint64_t claimedW = 0, claimedH = 0;
    if (png && bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
        // Read here: the decoder refuses a size it cannot hold without saying it.
        auto be32 = [&](size_t at) {
            uint64_t v = 0;
            for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
            return v;
        };
        claimedW = be32(16);
        claimedH = be32(20);
    } else if (stbi_info_from_memory(data, size, &w, &h, &n)) {
        claimedW = static_cast<uint64_t>(w);
        claimedH = static_cast<uint64_t>(h);
    } else {
        error = std::string("not a readable picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (claimedW > kMaxImageSide || claimedH > kMaxImageSide || claimedW * claimedH * 4 > kMaxImageBytes) {
        error = "a picture of " + std::to_string(claimedW) + " x " + std::to_string(claimedH) + " pixels; expected at most " +
                std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " and " +
                std::to_string(kMaxImageBytes >> 20) + " MiB decoded";
        return std::nullopt;
    }
    Image p;
    p.pixels_.reset(stbi_load_from_memory(data, size, &p.width_, &p.height_, &n, 4));
    if (!p.pixels_ || p.width_ > kMaxImageSide || p.height_ > kMaxImageSide || p.byteSize() > kMaxImageBytes) {
        error = std::string("not a readable picture (") + (p.pixels_ ? "its size changed" : stbi_failure_reason()) + ")";
        return std::nullopt;
    }
    if (bottomUp) {
        // Turned in place, a row at a time: no second copy of the picture.
        const size_t row = static_cast<size_t>(p.width_) * 4;
        uint8_t* top = p.pixels_.get();
        uint8_t* bottom = top + row * static_cast<size_t>(p.height_ - 1);
        for (; top < bottom; top += row, bottom -= row) std::swap_ranges(top, top + row, bottom);
    }
    error.clear();
    return p;
}

std::optional<Image> ReadImageFile(const std::filesystem::path& file, std::string& error, bool bottomUp) {
    std::string bytes;
    if (!ReadTextFile(file, bytes, error, kMaxImageFileBytes)) return std::nullopt;
    return DecodeImage(bytes, error, bottomUp);
}

}  // namespace engine
