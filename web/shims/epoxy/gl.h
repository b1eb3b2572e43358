// The GL header of the native build (libepoxy) in the page: WebGL 2 is OpenGL ES
// 3.0, whose functions emscripten links directly.
#pragma once
#include <GLES3/gl3.h>

// Anisotropic filtering is an extension in WebGL 2 (EXT_texture_filter_anisotropic,
// enabled with the context); its names are those of desktop GL 4.6 with the same values.
#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

#include <cstring>

// The extension check the renderer's code and tests use.
inline bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}
