/*
 * mark stamps the cells under a change with a clock tick, and quietSince compares those stamps
 * with an earlier now(); a region Cells refuses counts as changed everywhere in the first and as
 * not quiet in the second.
 */
#include "engine/physics/ChangeMap.h"

#include <cmath>

namespace engine {

namespace {

// floor(v), for v well inside int's range.
int Floor(btScalar v) {
    const int i = static_cast<int>(v);
    // The cast rounds towards zero, so -0.5 gives 0 and needs the step down to -1.
    return v < static_cast<btScalar>(i) ? i - 1 : i;
}

}  // namespace

bool ChangeMap::Cells(const btVector3& lo, const btVector3& hi, Span& out) {
    constexpr btScalar kPerMetre = 1 / kCell;
    const btScalar x0 = lo.x() * kPerMetre, x1 = hi.x() * kPerMetre;
    const btScalar z0 = lo.z() * kPerMetre, z1 = hi.z() * kPerMetre;
    // Also false for bounds that are not finite or lie past the cells' numbering.
    constexpr btScalar kFar = 1e9f;
    if (!(x0 > -kFar && x1 < kFar && z0 > -kFar && z1 < kFar)) return false;
    out = {Floor(x0), Floor(x1), Floor(z0), Floor(z1)};
    return (out.x1 - out.x0 + 1) * (out.z1 - out.z0 + 1) <= kMostCells;
}

void ChangeMap::mark(const btVector3& lo, const btVector3& hi, const void* by) {
    Span s;
    if (!Cells(lo, hi, s)) {
        markEverywhere();
        return;
    }
    ++clock_;
    for (int x = s.x0; x <= s.x1; ++x)
        for (int z = s.z0; z <= s.z1; ++z) {
            Cell& c = cells_[Index(x, z)];
            // Repeated changes by one object leave beforeBy alone: A at 5, then B at 7 and 9, ends
            // with at 9 and beforeBy 5.
            if (c.by != by) {
                c.beforeBy = c.at;
                c.by = by;
            }
            c.at = clock_;
        }
}

bool ChangeMap::quietSince(uint64_t since, const btVector3& lo, const btVector3& hi, const void* owner) const {
    if (everywhere_ > since) return false;
    Span s;
    if (!Cells(lo, hi, s)) return false;
    for (int x = s.x0; x <= s.x1; ++x)
        for (int z = s.z0; z <= s.z1; ++z) {
            const Cell& c = cells_[Index(x, z)];
            // Where the owner changed the cell last, beforeBy tells whether anyone else did after
            // `since`.
            if (c.at > since && (c.by != owner || c.beforeBy > since)) return false;
        }
    return true;
}

}  // namespace engine
