#pragma once
// The shots fired lately, for what reacts to gunfire it did not fire itself (the
// minimap's marks of enemies shooting out of sight). Every Shooter records its
// shots here; the record keeps the last kKept.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class Gunfire : public engine::Service {
public:
    static constexpr size_t kKept = 32;

    explicit Gunfire(engine::Engine&) {}

    struct Shot {
        engine::Handle<engine::SceneObject> shooter;
        engine::Vec3 origin{0};
        double time = 0;  // game time
        long long number = 0;  // counts every shot recorded, from 1
    };

    void Record(engine::SceneObject& shooter, engine::Vec3 origin, double time);
    // Calls `each` for every kept shot numbered above `after`, oldest first, and
    // returns the number of the newest shot.
    template <class F>
    long long Since(long long after, F&& each) const {
        const long long first = std::max(after + 1, count_ - static_cast<long long>(kKept) + 1);
        for (long long n = std::max(first, 1LL); n <= count_; ++n) each(shots_[static_cast<size_t>(n) % kKept]);
        return count_;
    }
    long long count() const { return count_; }

private:
    std::array<Shot, kKept> shots_{};
    long long count_ = 0;
};
