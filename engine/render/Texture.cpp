/*
 * Keeps a picture as bytes in memory and cuts sprites out of it. Single pixel writes convert float
 * colours to bytes, while a screen copy moves bytes straight across. Neither touches the version,
 * so the caller runs apply() once its changes are complete. A sprite shares ownership of its
 * texture and stores its rectangle in pixels.
 */
#include "engine/render/Texture.h"

#include "engine/render/DrawnFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int ClampSide(int v) { return std::clamp(v, 0, Texture::kMaxSide); }

// Clamps before rounding, so 1.2 is stored as 255, and 0.5 becomes 127.5 and is stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(ClampSide(width)), height_(ClampSide(height)), format_(format), mipmaps_(mipmaps) {
    bytes_.assign(static_cast<size_t>(width_) * height_ * channels(), 0);
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * channels()];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, channels() == 4 ? p[3] / 255.0f : 1.0f};
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * channels()];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    if (channels() == 4) p[3] = ToByte(c.a);
}

void Texture::readPixels(const DrawnFrame& screen, Rect source, int destX, int destY) {
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> rgba;
    screen.read(static_cast<int>(source.x), static_cast<int>(source.y), w, h, rgba);
    const int ch = channels();
    for (int row = 0; row < h; ++row) {
        const int ty = destY + row;
        if (ty < 0 || ty >= height_) continue;
        for (int col = 0; col < w; ++col) {
            const int tx = destX + col;
            if (tx < 0 || tx >= width_) continue;
            // The screen bytes come four to a pixel whatever this texture's format is. For RGB24
            // `ch` is 3, so the alpha byte is left behind.
            const uint8_t* from = &rgba[(static_cast<size_t>(row) * w + col) * 4];
            std::copy(from, from + ch, &bytes_[(static_cast<size_t>(ty) * width_ + tx) * ch]);
        }
    }
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    const float tw = texture ? static_cast<float>(texture->width()) : 0;
    const float th = texture ? static_cast<float>(texture->height()) : 0;
    // Clamps the edges, not the size: x -10 with width 30 becomes x 0 with width 20. The far edge
    // is clamped from x0 upwards, so a negative width ends as 0.
    const float x0 = std::clamp(rect.x, 0.0f, tw), y0 = std::clamp(rect.y, 0.0f, th);
    const float x1 = std::clamp(rect.x + rect.width, x0, tw), y1 = std::clamp(rect.y + rect.height, y0, th);
    s->texture_ = std::move(texture);
    s->rect_ = {x0, y0, x1 - x0, y1 - y0};
    s->pivot_ = pivot;
    return s;
}

// A 32 pixel wide rectangle in a 128 pixel wide texture gives a width of 0.25. The early return
// avoids dividing by zero.
Rect Sprite::uvRect() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    return {rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th};
}

}  // namespace engine
