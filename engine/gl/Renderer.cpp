/*
 * Draws each frame in passes: the world, an optional grading and smoothing copy, then the UI, all
 * ending in finalFrame. That frame is what present() shows, what pixelsTopDown() and writePng()
 * read back, and what the engine's DrawnFrame service reads through a callback. init() must have
 * succeeded before draw(), and the readers show the last frame drawn.
 */
#include "engine/gl/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/gl/RendererParts.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/DrawnFrame.h"
#include "engine/render/RenderSettings.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

Renderer::Parts::Parts(Engine& engine, const std::string& font)
    : textures(engine.log(), engine.assetsDir()), text(engine.log(), font) {}

Renderer::Renderer(Engine& engine, std::string fontFile)
    : engine_(engine), parts_(std::make_unique<Parts>(engine, fontFile)) {}

// This body runs before parts_ is destroyed, so the callback is gone while its framebuffer still
// exists.
Renderer::~Renderer() {
    // Textures must not read a frame that goes with this renderer.
    engine_.service<DrawnFrame>().detach();
}

// Stops at the first pass that fails, leaving the later ones uninitialized and `error` with that
// pass's reason.
bool Renderer::init(std::string& error) {
    return parts_->world.init(error) && parts_->grade.init(error) && parts_->ui.init(error);
}

int Renderer::width() const { return parts_->finalFrame.width(); }
int Renderer::height() const { return parts_->finalFrame.height(); }

void Renderer::draw(int width, int height) {
    if (width <= 0 || height <= 0) return;
    engine_.platform().size = Vec2(static_cast<float>(width), static_cast<float>(height));
    Parts& p = *parts_;
    p.finalFrame.resize(width, height, true);
    const RenderSettings& settings = engine_.service<RenderSettings>();
    // Edges smoothed at high quality (FXAA costs the software renderer as much as the
    // rest of the post work together).
    const bool smooth = settings.atLeast(Quality::High);
    const float scale = settings.worldScale();
    // At a scale of 0.75, a width of 1280 gives 960. The lower bound of 1 keeps a tiny frame from
    // rounding to nothing: 1 x 0.25 would give 0.
    const int worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (smooth || ColorGrading::Current(engine_) || worldWidth != width || worldHeight != height) {
        // The world into a frame of its own, then smoothed, graded or stretched (the
        // linear filter of the lookup) into the final one.
        p.worldFrame.resize(worldWidth, worldHeight, true);
        p.worldFrame.bind();
        p.world.draw(engine_, p.textures, worldWidth, worldHeight);
        p.finalFrame.bind();
        p.grade.draw(engine_, p.worldFrame.texture(), smooth, worldWidth, worldHeight);
        // The copy is rasterized while the UI's drawing is prepared.
        glFlush();
    } else {
        // With nothing to smooth, grade or stretch, the world goes straight into the final frame
        // and the copy is saved.
        p.finalFrame.bind();
        p.world.draw(engine_, p.textures, width, height);
    }
    // The UI is drawn after the copy and at full size, so the world's scale, grading and smoothing
    // do not touch it.
    p.ui.draw(engine_, p.textures, p.text, width, height, overlay);
    p.text.endFrame();
    // Runs once the passes are done with their textures, and drops those whose run-time texture
    // died since the last frame.
    p.textures.prune();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const GLuint fbo = p.finalFrame.framebuffer();
    // Attached anew each frame because a resize may have remade the framebuffer and changed the
    // size. The callback holds only the GL name, and gives rows from the bottom, as GL does.
    engine_.service<DrawnFrame>().attach(
        [fbo](int x, int y, int w, int h, uint8_t* out) {
            // The read binding is put back afterwards, so that a read in the middle of other GL
            // work does not disturb it.
            GLint previous = 0;
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        },
        width, height);
}

void Renderer::present(int windowWidth, int windowHeight) const {
    const GlFrame& f = parts_->finalFrame;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The whole frame is stretched over the window, so a different aspect ratio distorts it. GL
    // allows the linear filter for colour only, so depth could not be added to this mask.
    glBlitFramebuffer(0, 0, f.width(), f.height(), 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> Renderer::pixelsTopDown() const {
    const int w = width(), h = height();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4), out(bottomUp.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, parts_->finalFrame.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t row = static_cast<size_t>(w) * 4;
    // GL's first row is the bottom one, so rows are copied in reverse: with h = 3, output row 0
    // comes from row 2 and output row 2 from row 0.
    for (int y = 0; y < h; ++y) std::copy_n(&bottomUp[(h - 1 - y) * row], row, &out[y * row]);
    return out;
}

bool Renderer::writePng(const std::filesystem::path& file, std::string& error) const {
    if (width() == 0) {
        error = "nothing has been drawn";
        return false;
    }
    const std::vector<uint8_t> pixels = pixelsTopDown();
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the file below does not open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Encoded in memory and written here, so that a write that fails (a full disk) is
    // seen, not only a file that does not open.
    std::string png;
    // The encoder may hand over its output in several pieces, so the callback appends.
    stbi_write_png_to_func(
        [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<const char*>(data), size); },
        &png, width(), height(), 4, pixels.data(), width() * 4);
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // fclose comes first in the condition so that the file is closed even after a short write. It
    // also flushes buffered bytes, so a full disk may show only here.
    if (out) written = std::fclose(out) == 0 && written;
    if (!written) {
        error = file.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace engine
