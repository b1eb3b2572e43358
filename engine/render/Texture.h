#pragma once
// A texture made at run time: a grid of pixels with rows from the bottom up, held in
// memory and uploaded by the renderer when its version changes.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DrawnFrame;

enum class TextureFormat { RGB24, RGBA32 };

class Texture {
public:
    // Sizes below 0 read as 0 and above kMaxSide as kMaxSide. Pixels start opaque black
    // (transparent black for RGBA32).
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);
    static constexpr int kMaxSide = 8192;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipmaps() const { return mipmaps_; }
    int channels() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
    // The pixel bytes, row by row from the bottom, channels() bytes per pixel.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

    // Pixels outside the texture read as transparent black; writes there are dropped.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);

    // Copies the rectangle `source` of the last drawn screen (pixels, origin at the
    // bottom left; fractions are truncated) into this texture with its lower-left
    // corner at (destX, destY). Screen pixels outside the drawn frame read as the
    // frame's clear colour; pixels that fall outside this texture are dropped.
    void readPixels(const DrawnFrame& screen, Rect source, int destX, int destY);

    // Makes the current pixels the ones the renderer shows.
    void apply() { ++version_; }
    uint64_t version() const { return version_; }

    std::string name;

private:
    int width_;
    int height_;
    TextureFormat format_;
    bool mipmaps_;
    std::vector<uint8_t> bytes_;
    uint64_t version_ = 1;
};

// A picture for the UI: a rectangle of a texture, in the texture's pixels, and the
// pivot it is placed by (fractions of the rectangle).
class Sprite {
public:
    // The rectangle is clamped into the texture; a null texture gives an empty sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = Vec2(0.5f));

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    // The rectangle as fractions of the texture (for drawing).
    Rect uvRect() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f};
};

}  // namespace engine
