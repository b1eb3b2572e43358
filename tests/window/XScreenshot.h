#pragma once
// A window's pixels read through the X server (apart from the tests, whose headers
// do not live with Xlib's macros).
#include "tests/window/Pictures.h"

#include <string>

namespace windowtest {

// Empty when the display or the window is not there.
Picture Screenshot(const std::string& display, unsigned long window);

}  // namespace windowtest
