/*
 * Decodes image files into RGB bytes with stb_image and counts how many pixels of two such
 * pictures differ.
 */
#include "tests/window/Pictures.h"

#include <stb/stb_image.h>

#include <cstdlib>

namespace windowtest {

Picture ReadPng(const std::filesystem::path& file) {
    Picture p;
    int n = 0;
    // The final 3 asks for RGB whatever the file holds; n receives the file's own channel count.
    unsigned char* bytes = stbi_load(file.string().c_str(), &p.width, &p.height, &n, 3);
    if (!bytes) return p;
    p.rgb.assign(bytes, bytes + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(bytes);
    return p;
}

double DifferentShare(const Picture& a, const Picture& b, int tolerance) {
    size_t off = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance) {
                ++off;
                // A pixel counts once, however many of its channels differ.
                break;
            }
    return a.rgb.empty() ? 0 : static_cast<double>(off) / (a.rgb.size() / 3);
}

}  // namespace windowtest
