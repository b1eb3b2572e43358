/*
 * Holds the renderer's read-back function with the frame's size, and serves pixel rectangles that
 * may reach past the frame. A read fills the whole result with the clear colour first, then copies
 * the part inside the frame over it.
 */
#include "engine/render/DrawnFrame.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DrawnFrame::attach(Reader reader, int width, int height) {
    reader_ = std::move(reader);
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void DrawnFrame::detach() {
    reader_ = nullptr;
    width_ = height_ = 0;
}

Color DrawnFrame::clearColor() const {
    if (const Camera* c = Camera::Main(engine_)) return c->backgroundColor;
    return {0, 0, 0, 1};
}

void DrawnFrame::read(int x, int y, int w, int h, std::vector<uint8_t>& out) const {
    w = std::max(0, w);
    h = std::max(0, h);
    out.resize(static_cast<size_t>(w) * h * 4);
    const Color c = clearColor();
    // Clamped before scaling so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const uint8_t clear[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    for (size_t i = 0; i < out.size(); i += 4) std::copy(clear, clear + 4, &out[i]);
    if (!reader_) return;
    // The part of the rectangle inside the frame, read in one call and copied in.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    // Without overlap the differences would be zero or negative, and unusable as sizes below.
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<uint8_t> inside(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    reader_(x0, y0, x1 - x0, y1 - y0, inside.data());
    for (int row = y0; row < y1; ++row) {
        const uint8_t* from = &inside[static_cast<size_t>(row - y0) * (x1 - x0) * 4];
        // Offsets are relative to the requested corner: with x = -2 and w = 5, x0 is 0 and the
        // three pixels read land from column 2.
        std::copy(from, from + (x1 - x0) * 4, &out[(static_cast<size_t>(row - y) * w + (x0 - x)) * 4]);
    }
}

}  // namespace engine
