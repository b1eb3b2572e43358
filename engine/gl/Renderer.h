#pragma once
// Draws the loaded scenes as the screen shows them, with OpenGL 3.3 core: the 3D
// world from each camera (meshes lit by the sun and the ambient light, line
// renderers), then the colour grading, then the UI canvases above it. The picture
// goes into a frame of its own, which a window copies to its screen and a headless
// run writes to PNG files; it is also the engine's drawn frame, from which
// textures read the screen.
//
// A current GL context is needed from init() on, on the thread that runs the engine.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class Renderer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    explicit Renderer(Engine& engine, std::string fontFile = kDefaultFont);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders; false with the reason in `error`.
    bool init(std::string& error);
    // Draws a frame of width x height pixels; the engine's screen takes that size.
    void draw(int width, int height);
    // Copies the last frame onto framebuffer 0 (a window) of the given size.
    void present(int windowWidth, int windowHeight) const;
    int width() const;
    int height() const;
    // The last frame's RGBA bytes, rows from the top.
    std::vector<uint8_t> pixelsTopDown() const;
    bool writePng(const std::filesystem::path& file, std::string& error) const;

    // Lines shown in a small panel at the top left, above everything; none: no panel.
    std::vector<std::string> overlay;

    struct Parts;

private:
    Engine& engine_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace engine
