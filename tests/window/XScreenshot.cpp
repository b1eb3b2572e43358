/*
 * Copies a window's pixels into a Picture over its own short-lived X connection. The server's
 * image is read pixel by pixel, and Channel uses the image's masks to split each value into red,
 * green and blue bytes, stored row by row from the top.
 */
#include "tests/window/XScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace windowtest {

namespace {
// The byte of a channel given its mask (24-bit visuals: one byte each).
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    // With mask 0xff00 the shift ends at 8, so pixel 0x123456 gives 0x34.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<unsigned char>((pixel >> shift) & 0xff);
}
}  // namespace

Picture Screenshot(const std::string& display, unsigned long window) {
    Picture p;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return p;
    XWindowAttributes attr;
    if (XGetWindowAttributes(d, window, &attr)) {
        if (XImage* img = XGetImage(d, window, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap)) {
            // Size and pixels are set only once an image exists, so a failed read returns p as it
            // was made.
            p.width = attr.width;
            p.height = attr.height;
            p.rgb.reserve(static_cast<size_t>(p.width) * p.height * 3);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const unsigned long px = XGetPixel(img, x, y);
                    p.rgb.push_back(Channel(px, img->red_mask));
                    p.rgb.push_back(Channel(px, img->green_mask));
                    p.rgb.push_back(Channel(px, img->blue_mask));
                }
            XDestroyImage(img);
        }
    }
    XCloseDisplay(d);
    return p;
}

}  // namespace windowtest
