// The page's contexts: WebGL 2 on the page's canvas, for the window and for headless
// pictures alike (a headless run draws into the canvas's framebuffer objects only).
#include "engine/gl/GlContext.h"
#include "engine/gl/HeadlessContext.h"

#include <SDL2/SDL.h>
#include <emscripten/html5.h>

namespace engine {

void RequestWindowContext() {
    // SDL's swap would give the browser control itself (emscripten_sleep(0)) from a
    // function Asyncify does not instrument: the run unwinds from the runner's frame,
    // and rewinding calls the frame's drawing and swap a second time. The runner
    // hands control over once per frame itself (page::Yield).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

const char* WindowContextName() { return "WebGL 2 context"; }

HeadlessContext::~HeadlessContext() {
    if (context_) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(
                      reinterpret_cast<intptr_t>(context_)));
}

bool HeadlessContext::open(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.antialias = false;
    attrs.depth = true;
    attrs.preserveDrawingBuffer = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE c = emscripten_webgl_create_context("#canvas", &attrs);
    if (c <= 0) {
        error = "the page offers no WebGL 2 context";
        return false;
    }
    if (emscripten_webgl_make_context_current(c) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(c);
        error = "the page's WebGL 2 context cannot be made current";
        return false;
    }
    context_ = reinterpret_cast<void*>(static_cast<intptr_t>(c));
    return true;
}

}  // namespace engine
