#pragma once
// A window's pixels read through the X server (apart from the tests, whose headers
// do not live with Xlib's macros).
#include <string>
#include <vector>

namespace windowtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top
};

// Empty when the display or the window is not there.
Picture Screenshot(const std::string& display, unsigned long window);

}  // namespace windowtest
