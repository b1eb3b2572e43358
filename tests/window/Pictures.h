#pragma once
// Pictures the tests compare: PNG files the game wrote and screenshots of a window.
#include <filesystem>
#include <vector>

namespace windowtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Empty when the file does not read as an image.
Picture ReadPng(const std::filesystem::path& file);

// The share of pixels of two pictures of one size that are off by more than
// `tolerance` in some channel.
double DifferentShare(const Picture& a, const Picture& b, int tolerance);

}  // namespace windowtest
