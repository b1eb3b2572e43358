#pragma once
// The number that stands for an animator state's name (FNV-1a of its UTF-8 bytes),
// so that a state may be kept and compared as an integer.
#include <cstdint>
#include <string_view>

inline int AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}
