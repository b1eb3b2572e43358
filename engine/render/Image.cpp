#include "engine/render/Image.h"

#include "engine/json/JsonParse.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace engine {

namespace {

// A progressive JPEG may hold any number of scans, each a pass over the whole
// picture: a few kilobytes of them take minutes to decode. Real files have a dozen.
constexpr int kMaxJpegScans = 500;

std::string TooLarge(uint64_t w, uint64_t h) {
    return "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; expected at most " +
           std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " and " +
           std::to_string(kMaxImageBytes >> 20) + " MiB decoded";
}

bool Fits(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h * 4 <= kMaxImageBytes;
}

uint8_t* Allocate(uint64_t w, uint64_t h) { return static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w * h * 4))); }

// ---- PNG: libpng's simplified reader, which inflates only what the rows need ----

bool DecodePng(std::string_view bytes, bool bottomUp, int& width, int& height, uint8_t*& pixels, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    auto fail = [&](const std::string& why) {
        error = why;
        png_image_free(&png);
        return false;
    };
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return fail(std::string("not a readable picture (") + png.message + ")");
    if (!Fits(png.width, png.height)) return fail(TooLarge(png.width, png.height));
    png.format = PNG_FORMAT_RGBA;
    // 16-bit samples without a gamma chunk are taken as encoded like 8-bit ones (the
    // library's default takes them as linear, which would brighten them).
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    uint8_t* out = Allocate(png.width, png.height);
    if (!out) return fail("not a readable picture (out of memory)");
    // A negative row stride stores the rows from the last up.
    const auto stride = static_cast<png_int_32>(png.width * 4);
    if (!png_image_finish_read(&png, nullptr, out, bottomUp ? -stride : stride, nullptr)) {
        std::free(out);
        return fail(std::string("not a readable picture (") + png.message + ")");
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    pixels = out;
    png_image_free(&png);
    return true;
}

// ---- JPEG: libjpeg-turbo, its errors brought back by a jump ----

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void JpegFail(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->back, 1);
}

void JpegQuiet(j_common_ptr, int) {}  // warnings (a damaged but readable file) say nothing

void JpegScanCount(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* e = reinterpret_cast<JpegErrors*>(c->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(e->back, 1);
    }
}

// No C++ object with a destructor lives between the jump's start and its landing.
bool DecodeJpeg(std::string_view bytes, bool bottomUp, int& width, int& height, uint8_t*& pixels, std::string& error) {
    jpeg_decompress_struct d;
    JpegErrors e;
    jpeg_progress_mgr progress{};
    uint8_t* volatile out = nullptr;
    volatile bool tooLarge = false;
    d.err = jpeg_std_error(&e.manager);
    e.manager.error_exit = JpegFail;
    e.manager.emit_message = JpegQuiet;
    e.message[0] = '\0';
    if (setjmp(e.back)) {
        jpeg_destroy_decompress(&d);
        std::free(out);
        if (tooLarge)
            error = TooLarge(d.image_width, d.image_height);
        else
            error = std::string("not a readable picture (") + e.message + ")";
        return false;
    }
    jpeg_create_decompress(&d);
    progress.progress_monitor = JpegScanCount;
    d.progress = &progress;
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    if (!Fits(d.image_width, d.image_height)) {
        tooLarge = true;
        std::longjmp(e.back, 1);
    }
    d.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d);
    out = Allocate(d.output_width, d.output_height);
    if (!out || d.output_width != d.image_width || d.output_height != d.image_height) {
        std::snprintf(e.message, sizeof e.message, "%s", out ? "its size changed" : "out of memory");
        std::longjmp(e.back, 1);
    }
    const size_t row = static_cast<size_t>(d.output_width) * 4;
    while (d.output_scanline < d.output_height) {
        const size_t y = bottomUp ? d.output_height - 1 - d.output_scanline : d.output_scanline;
        JSAMPROW rows[1] = {out + y * row};
        jpeg_read_scanlines(&d, rows, 1);
    }
    jpeg_finish_decompress(&d);
    width = static_cast<int>(d.output_width);
    height = static_cast<int>(d.output_height);
    pixels = out;
    jpeg_destroy_decompress(&d);
    return true;
}

}  // namespace

std::optional<Image> DecodeImage(std::string_view bytes, std::string& error, bool bottomUp) {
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
    Image image;
    uint8_t* pixels = nullptr;
    const bool decoded = png ? DecodePng(bytes, bottomUp, image.width_, image.height_, pixels, error)
                             : DecodeJpeg(bytes, bottomUp, image.width_, image.height_, pixels, error);
    if (!decoded) return std::nullopt;
    image.pixels_.reset(pixels);
    error.clear();
    return image;
}

std::optional<Image> ReadImageFile(const std::filesystem::path& file, std::string& error, bool bottomUp) {
    std::string bytes;
    if (!ReadTextFile(file, bytes, error, kMaxImageFileBytes)) return std::nullopt;
    return DecodeImage(bytes, error, bottomUp);
}

}  // namespace engine
