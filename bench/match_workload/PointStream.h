#pragma once
// The random points of one wandering body: its own xorshift32 stream, seeded from
// the body's index and the run's seed, so that every body's path is fixed by the
// two numbers alone and does not depend on how many bodies there are.
#include <cstdint>

namespace workload {

struct Point2 {
    double x = 0;
    double z = 0;
};

class PointStream {
public:
    PointStream(uint32_t index, uint32_t seed) {
        state_ = Mix(((index + 1) * 0x9E3779B9u) ^ seed);
        if (state_ == 0) state_ = 0x6D2B79F5u;  // xorshift never leaves 0
    }

    // Uniform in [0, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 4294967296.0;
    }

    // A point of the area: X and Z in [-500, 500).
    Point2 point() {
        const double x = -500 + 1000 * next();
        const double z = -500 + 1000 * next();
        return {x, z};
    }

    // The 32-bit finaliser of MurmurHash3: spreads nearby seeds over the whole range.
    static uint32_t Mix(uint32_t h) {
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    }

private:
    uint32_t state_;
};

}  // namespace workload
