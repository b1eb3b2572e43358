#pragma once
// The last frame a renderer drew, for reading pixels back from the screen (a texture
// filled from a rectangle of the screen). Headless runs without a renderer have no
// drawing: reads then give the clear colour.
#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Engine;

class DrawnFrame : public Service {
public:
    explicit DrawnFrame(Engine& engine) : engine_(engine) {}

    // Reads the RGBA bytes of a rectangle of the drawn frame (origin at the bottom
    // left, rows from the bottom up) that lies wholly inside it into `out`.
    using Reader = std::function<void(int x, int y, int w, int h, uint8_t* out)>;
    // Set by a renderer once it has drawn a frame of width x height pixels; the
    // reader stays valid until the renderer draws again or detaches.
    void attach(Reader reader, int width, int height);
    void detach();
    bool hasDrawing() const { return static_cast<bool>(reader_); }
    int width() const { return width_; }
    int height() const { return height_; }

    // The colour the screen is cleared to: the main camera's background, opaque black
    // without a camera.
    Color clearColor() const;

    // The w x h RGBA bytes of the rectangle at (x, y); pixels outside the drawn frame
    // (all of them without a drawing) are the clear colour.
    void read(int x, int y, int w, int h, std::vector<uint8_t>& out) const;

private:
    Engine& engine_;
    Reader reader_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
