#pragma once
// A linked shader program and the few GL objects the passes share: a framebuffer
// with a colour texture, and a texture uploaded from pixels.
#include "engine/core/Math.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine {

// The shading language the programs are compiled as. Shader sources carry no
// version line: GlProgram::build puts the platform's in front (GLSL 3.30 core on
// the desktop, GLSL ES 3.00 in WebGL 2, with high precision by default), so one
// source serves both. A desktop context that also takes ES 3.00 (Mesa's does)
// lets a test compile every shader as the page will.
enum class ShaderDialect { Desktop, Es300 };
ShaderDialect CurrentShaderDialect();
void SetShaderDialect(ShaderDialect dialect);
// `source` with the dialect's version line in place of its own, if it has one.
std::string WithVersionLine(const char* source, ShaderDialect dialect);

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links the sources, each after the version line and `defines`
    // ("#define NAME 1\n" lines); false with the compiler's message in `error`.
    bool build(const char* vertex, const char* fragment, std::string& error, std::string_view defines = {});
    explicit operator bool() const { return id_ != 0; }
    void use() const { glUseProgram(id_); }
    GLint at(const char* name) const { return glGetUniformLocation(id_, name); }
    void set(const char* name, float v) const { glUniform1f(at(name), v); }
    void set(const char* name, int v) const { glUniform1i(at(name), v); }
    void set(const char* name, Vec2 v) const { glUniform2f(at(name), v.x, v.y); }
    void set(const char* name, Vec3 v) const { glUniform3f(at(name), v.x, v.y, v.z); }
    void set(const char* name, Vec4 v) const { glUniform4f(at(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat4& m) const;

private:
    GLuint id_ = 0;
};

// A framebuffer drawing into an RGBA texture, with a depth buffer when asked.
class GlFrame {
public:
    GlFrame() = default;
    ~GlFrame();
    GlFrame(const GlFrame&) = delete;
    GlFrame& operator=(const GlFrame&) = delete;

    // (Re)makes the buffers when the size changes.
    void resize(int width, int height, bool depth);
    void bind() const;
    GLuint texture() const { return texture_; }
    GLuint framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint fbo_ = 0, texture_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// How a texture is sampled: smooth (bilinear) or nearest; with mipmaps, trilinear
// and as anisotropic as `anisotropy` (1: not; clamped to what the context offers);
// repeated past its edges or clamped to them.
struct TextureOptions {
    bool smooth = true;
    bool mipmaps = false;
    float anisotropy = 1;
    bool repeat = false;
};

// Uploads RGBA or RGB bytes (rows from the bottom) into a new texture.
GLuint MakeTexture(int width, int height, int channels, const unsigned char* bytes, const TextureOptions& options);
inline GLuint MakeTexture(int width, int height, int channels, const unsigned char* bytes, bool smooth) {
    return MakeTexture(width, height, channels, bytes, TextureOptions{.smooth = smooth});
}
// The most anisotropy the context's textures may have; 1 without the extension.
float MaxAnisotropy();

}  // namespace engine
