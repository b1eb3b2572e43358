/*
 * Builds shader programs, offscreen framebuffers and 2D textures for the renderer. Shader text
 * passes through one place that puts the version line of the current dialect on top, so the same
 * source compiles on desktop OpenGL and on WebGL 2. A frame owns its framebuffer, colour texture
 * and optional depth buffer, and replaces them together when its size changes. All of it needs a
 * current GL context, destructors included when they hold GL objects.
 */
#include "engine/gl/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
ShaderDialect dialect = ShaderDialect::Es300;
#else
ShaderDialect dialect = ShaderDialect::Desktop;
#endif

// Returns 0 on failure, with the stage named in the error and the shader object already deleted,
// so callers have nothing to free.
GLuint Compile(GLenum kind, const char* source, std::string_view defines, std::string& error) {
    // GLSL wants #version ahead of any other code, so the defines are joined on first and the
    // version line goes above them.
    const std::string text = WithVersionLine((std::string(defines) + source).c_str(), dialect);
    const char* lines = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &lines, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderDialect CurrentShaderDialect() { return dialect; }
// Affects only later compiles; programs already built keep the dialect they were made with.
void SetShaderDialect(ShaderDialect d) { dialect = d; }

// Replaces a leading version line, or adds one if there is none: for Es300, "#version 330
// core\nvoid main()..." becomes "#version 300 es", the precision lines, then "void main()...". The
// precisions are spelled out because ES fragment shaders have no default for float or
// sampler2DShadow.
std::string WithVersionLine(const char* source, ShaderDialect d) {
    std::string_view body(source);
    if (body.starts_with("#version")) {
        const size_t end = body.find('\n');
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
    }
    const char* line = d == ShaderDialect::Desktop ? "#version 330 core\n"
                                                   : "#version 300 es\n"
                                                     "precision highp float;\n"
                                                     "precision highp int;\n"
                                                     "precision highp sampler2D;\n"
                                                     "precision highp sampler2DShadow;\n";
    return line + std::string(body);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertex, const char* fragment, std::string& error, std::string_view defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, defines, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragment, defines, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    // The old program goes only once both new stages have compiled, so a compile error leaves it
    // usable.
    if (id_) glDeleteProgram(id_);
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(id_, sizeof log - 1, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

// Sets the uniform on the program in use, so this one must be active. GL_FALSE because glm already
// stores columns first.
void GlProgram::set(const char* name, const glm::mat4& m) const {
    glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(m));
}

GlFrame::~GlFrame() { release(); }

void GlFrame::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release harmless, as when the destructor follows an explicit
    // call.
    fbo_ = texture_ = depth_ = 0;
}

// An unchanged size keeps the existing objects and their contents. Otherwise the new framebuffer
// is left bound and its pixels are undefined until drawn or cleared.
void GlFrame::resize(int width, int height, bool depth) {
    if (fbo_ && width == width_ && height == height_) return;
    release();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    texture_ = MakeTexture(width, height, 4, nullptr, true);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
}

void GlFrame::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is context state, not part of the framebuffer, so it has to follow each switch
    // of target.
    glViewport(0, 0, width_, height_);
}

GLuint MakeTexture(int width, int height, int channels, const unsigned char* bytes, const TextureOptions& options) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed: a 3-pixel RGB row is 9 bytes, where GL's default alignment of 4
    // would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GLES (WebGL 2) takes only the internal format that matches the bytes.
    const bool rgb = channels == 3;
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, width, height, 0, rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                 bytes);
    const GLint filter = options.smooth ? GL_LINEAR : GL_NEAREST;
    if (options.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        // Capped at what the driver offers: a request for 8 with a limit of 1 gives 1, and the
        // parameter is left unset.
        const float a = std::min(options.anisotropy, MaxAnisotropy());
        if (a > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, a);
    } else {
        // GL's default minifying filter expects mipmaps; without this the texture would be
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

// Without either extension the limit is not a valid query, so 1, meaning no anisotropy, is
// returned instead.
float MaxAnisotropy() {
    if (!epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        return 1;
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
    return most;
}

}  // namespace engine
