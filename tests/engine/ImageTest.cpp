// Image files: PNG and JPEG decoded to RGBA rows, with sizes and memory capped before
// anything large is made.
#include "tests/support/InPage.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string PngOf(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string bytes;
    stbi_write_png_to_func(
        [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<const char*>(data), size); },
        &bytes, w, h, 4, rgba.data(), w * 4);
    return bytes;
}

// A PNG chunk with its CRC.
std::string Chunk(const char* type, const std::string& body) {
    const auto n = static_cast<uint32_t>(body.size());
    std::string c{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    const std::string checked = type + body;
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : checked) {
        crc ^= static_cast<uint8_t>(ch);
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    return c + checked + std::string{char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
}

std::string Ihdr(uint32_t w, uint32_t h) {
    return Chunk("IHDR", std::string{char(w >> 24), char(w >> 16), char(w >> 8), char(w), char(h >> 24), char(h >> 16),
                                     char(h >> 8), char(h), 8, 6, 0, 0, 0});
}

// A PNG whose header claims w x h pixels in front of the body of a 1 x 1 one.
std::string PngClaiming(uint32_t w, uint32_t h) {
    const std::string png = PngOf(1, 1, {1, 2, 3, 4});
    return png.substr(0, 8) + Ihdr(w, h) + png.substr(8 + 25);
}

// A 1 x 1 PNG whose compressed rows inflate to about `bytes` bytes of zeros: a fixed
// Huffman block of one literal and copies of 258 bytes at distance 1.
std::string PngInflatingTo(size_t bytes) {
    std::string z = "\x78\x01";
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t v, int n) {  // deflate packs bits from the lowest
        acc |= v << bits;
        bits += n;
        for (; bits >= 8; bits -= 8, acc >>= 8) z += static_cast<char>(acc & 0xFF);
    };
    auto code = [&](uint32_t c, int n) {  // Huffman codes go highest bit first
        for (int i = n - 1; i >= 0; --i) put((c >> i) & 1, 1);
    };
    put(1, 1);               // the last block
    put(1, 2);               // fixed Huffman codes
    code(0x30, 8);           // literal 0
    for (size_t out = 1; out < bytes; out += 258) {
        code(0xC5, 8);       // length 258 (code 285)
        code(0, 5);          // distance 1
    }
    code(0, 7);              // end of block
    put(0, 7);
    return "\x89PNG\r\n\x1a\n" + Ihdr(1, 1) + Chunk("IDAT", z) + Chunk("IEND", "");
}

// The JPEG seed of the fuzz target with its frame header claiming w x h pixels.
std::string JpegClaiming(uint16_t w, uint16_t h) {
    std::ifstream in(std::filesystem::path(BATTLEFALL_SOURCE_DIR) / "tests/fuzz/image/gradient.jpg", std::ios::binary);
    std::string jpeg(std::istreambuf_iterator<char>(in), {});
    const size_t sof = jpeg.find("\xff\xc0");
    if (sof == std::string::npos) return jpeg;
    jpeg[sof + 5] = char(h >> 8), jpeg[sof + 6] = char(h), jpeg[sof + 7] = char(w >> 8), jpeg[sof + 8] = char(w);
    return jpeg;
}

TEST(Image, DecodesRowsBottomUpOrAsTheFileHasThem) {
    // Two rows: red on top, blue below.
    const std::string png = PngOf(1, 2, {255, 0, 0, 255, 0, 0, 255, 128});
    std::string error = "old";
    const auto up = engine::DecodeImage(png, error);
    ASSERT_TRUE(up) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(up->width(), 1);
    ASSERT_EQ(up->height(), 2);
    EXPECT_EQ(std::vector<uint8_t>(up->pixels(), up->pixels() + up->byteSize()),
              (std::vector<uint8_t>{0, 0, 255, 128, 255, 0, 0, 255}));
    const auto down = engine::DecodeImage(png, error, false);
    ASSERT_TRUE(down) << error;
    EXPECT_EQ(std::vector<uint8_t>(down->pixels(), down->pixels() + down->byteSize()),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

// A 1 x 1 grey PNG of 16 bits holding `grey`, its rows stored uncompressed.
std::string Grey16(uint16_t grey) {
    const std::string row{0, char(grey >> 8), char(grey)};  // filter 0, then the sample
    uint32_t a = 1, b = 0;
    for (char c : row) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = b << 16 | a;
    const std::string z = std::string("\x78\x01\x01\x03\x00\xfc\xff", 7) + row +
                          std::string{char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    const std::string ihdr = Chunk("IHDR", std::string{0, 0, 0, 1, 0, 0, 0, 1, 16, 0, 0, 0, 0});
    return "\x89PNG\r\n\x1a\n" + ihdr + Chunk("IDAT", z) + Chunk("IEND", "");
}

TEST(Image, SixteenBitSamplesKeepTheirBrightness) {
    std::string error;
    const auto grey = engine::DecodeImage(Grey16(0x8080), error);
    ASSERT_TRUE(grey) << error;
    EXPECT_EQ(grey->pixels()[0], 0x80) << "as its high byte, not brightened as if linear";
    EXPECT_EQ(grey->pixels()[3], 0xFF);
}

TEST(Image, RefusesWhatIsNotAPictureOrTooLargeBeforeDecodingIt) {
    const std::string png = PngOf(2, 2, std::vector<uint8_t>(16, 7));
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"", "expected a PNG or JPEG picture"},
        {"GIF89a....", "expected a PNG or JPEG picture"},
        {png.substr(0, 40), "not a readable picture ("},
        {"\xff\xd8\xff\xe0 not a jpeg", "not a readable picture ("},
        {PngClaiming(20000, 20000), "a picture of 20000 x 20000 pixels; expected at most 4096 x 4096 and 64 MiB decoded"},
        {PngClaiming(4097, 1), "a picture of 4097 x 1 pixels; expected at most"},
        {PngClaiming(1, 4097), "a picture of 1 x 4097 pixels; expected at most"},
        {JpegClaiming(20000, 20000), "a picture of 20000 x 20000 pixels; expected at most"},
        {JpegClaiming(4096, 4097), "a picture of 4096 x 4097 pixels; expected at most"},
        // A megabyte that inflates to 160 MiB, far past what a 1 x 1 picture holds.
        {PngInflatingTo(160u << 20), "not a readable picture ("},
    };
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(c.bytes, error)) << c.error;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 << 10) << "kilobytes more at the peak: none of it was made";
    if (testsupport::kInPage) return;  // a page has no /dev/zero
    std::string error;
    EXPECT_FALSE(engine::ReadImageFile("/dev/zero", error));
    EXPECT_EQ(error, "not a regular file; not read");
}

}  // namespace
