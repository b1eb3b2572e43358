#pragma once
// A small repeatable sequence of numbers for the look of effects (sparks, streaks):
// the same from a given seed on every platform and run.
namespace bike {

// The next value in [lo, hi) of the sequence kept in `seed`.
inline float Scatter(unsigned& seed, float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

}  // namespace bike
