#pragma once
// The context the renderer draws with, asked of SDL for a window: OpenGL 3.3 core on
// the desktop, OpenGL ES 3.0 (WebGL 2, without multisampling, since the renderer
// blits its picture into it) in a page. HeadlessContext is the one without a window.
namespace engine {

// Sets SDL's attributes for the window's context; call before the window is made.
void RequestWindowContext();
// What the context is called in an error.
const char* WindowContextName();

}  // namespace engine
