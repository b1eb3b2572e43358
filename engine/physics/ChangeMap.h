#pragma once
// Where the broadphase's bounds last changed (private to engine/physics), by cells of
// the ground plane, so that what a character gathered around itself can be kept from
// one step to the next while nothing but the character changed there.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>

namespace engine {

class ChangeMap {
public:
    static constexpr btScalar kCell = 4;  // metres
    // The cells repeat every kSide cells along x and z: places that far apart share
    // one, so that a change at one also counts at the other. That only costs a gather
    // more now and then, and the map stays small and quick to look up.
    static constexpr int kSide = 128;
    // A change over more cells than this counts as everywhere.
    static constexpr int kMostCells = 64;

    // The broadphase's bounds changed within [lo, hi] (only x and z count), by the
    // object `by`.
    void mark(const btVector3& lo, const btVector3& hi, const void* by);
    // Something changed that no region holds.
    void markEverywhere() { everywhere_ = ++clock_; }
    // The time of the latest change, to hand to quietSince later.
    uint64_t now() const { return clock_; }
    // True when nothing but `owner` changed within [lo, hi] after time `since`.
    bool quietSince(uint64_t since, const btVector3& lo, const btVector3& hi, const void* owner) const;

private:
    struct Cell {
        uint64_t at = 0;            // the latest change
        const void* by = nullptr;   // who made it
        uint64_t beforeBy = 0;      // the latest change made by anyone else
    };
    struct Span {
        int x0, x1, z0, z1;
    };
    // The cells that hold [lo, hi]; false when there are too many.
    static bool Cells(const btVector3& lo, const btVector3& hi, Span& out);
    static size_t Index(int x, int z) {
        return static_cast<size_t>(x & (kSide - 1)) * kSide + static_cast<size_t>(z & (kSide - 1));
    }

    std::array<Cell, kSide * kSide> cells_{};
    uint64_t clock_ = 0;
    uint64_t everywhere_ = 0;
};

}  // namespace engine
