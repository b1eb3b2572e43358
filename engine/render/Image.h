#pragma once
// Pictures read from outside data (image files under assets/, images inside model
// files): PNG (libpng) or JPEG (libjpeg-turbo) decoded to RGBA, 4 bytes a pixel.
// Decoding is capped so that no file, however damaged or hostile, takes more memory
// than a picture the game could draw: larger pictures are refused from their header,
// before they are decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// At most this many pixels a side, and this many bytes of decoded pixels.
constexpr int kMaxImageSide = 4096;
constexpr size_t kMaxImageBytes = size_t{64} << 20;
// Larger files are refused before they are read.
constexpr size_t kMaxImageFileBytes = size_t{64} << 20;

class Image {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    // width() * height() pixels of R, G, B, A, row after row.
    const uint8_t* pixels() const { return pixels_.get(); }
    size_t byteSize() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }

private:
    friend std::optional<Image> DecodeImage(std::string_view bytes, std::string& error, bool bottomUp);
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<uint8_t, Free> pixels_;
};

// Decodes the bytes of a PNG or JPEG file. Rows run from the bottom up when
// `bottomUp` (as textures hold them), else from the top down, as the file has them.
// On failure returns nothing with `error` saying why (without a file name).
std::optional<Image> DecodeImage(std::string_view bytes, std::string& error, bool bottomUp = true);
// Reads and decodes a file; what is not a regular file is refused before it is opened.
std::optional<Image> ReadImageFile(const std::filesystem::path& file, std::string& error, bool bottomUp = true);

}  // namespace engine
