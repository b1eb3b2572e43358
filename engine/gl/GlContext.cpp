/*
 * Sets up OpenGL 3.3 core in two ways: as SDL attributes for a window still to be made, and
 * through EGL with no window or surface at all. The windowless path takes a surfaceless display,
 * initialises it, binds the desktop API, creates a context and makes it current, stopping with an
 * error text at the first step that fails. Handles are stored as soon as they exist, so the
 * destructor cleans up after a partial open too.
 */
#include "engine/gl/GlContext.h"
#include "engine/gl/HeadlessContext.h"

// Epoxy's headers only: the system's EGL header before them does not compile.
#include <epoxy/egl.h>

#include <SDL2/SDL.h>

namespace engine {

void RequestWindowContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

const char* WindowContextName() { return "OpenGL 3.3 core context"; }

HeadlessContext::~HeadlessContext() {
    if (!display_) return;
    EGLDisplay d = static_cast<EGLDisplay>(display_);
    // A context that is still current is only marked for deletion, so it is released first.
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(d, static_cast<EGLContext>(context_));
    // The display stays initialised until the process ends: terminating it unloads
    // Mesa's driver, whose remaining allocations then show as leaks without a trace.
}

bool HeadlessContext::open(std::string& error) {
    // Asked without a display, EGL lists its client extensions, so this can be checked before one
    // exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return false;
    }
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        error = "cannot initialise the surfaceless EGL display";
        return false;
    }
    display_ = d;
    // EGL starts out bound to OpenGL ES; without this, eglCreateContext would not make a desktop
    // context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL cannot bind the OpenGL API";
        return false;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(d, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // When no config matches, the context is requested without one.
    EGLContext c = eglCreateContext(d, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (c == EGL_NO_CONTEXT) {
        error = "EGL cannot make an OpenGL 3.3 core context";
        return false;
    }
    context_ = c;
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
        error = "EGL cannot make the context current without a surface";
        return false;
    }
    return true;
}

}  // namespace engine
