#pragma once
// The shots fired and the kills made lately, for what reacts to gunfire it did not
// fire itself (the minimap's marks of enemies shooting out of sight, the kill feed's
// lines of enemies killing each other). Every Shooter records its shots and kills
// here; the record keeps the last kKept of each.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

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
    // Names, not handles: a kill is read after its victim's body may be gone.
    struct Kill {
        engine::Handle<engine::SceneObject> shooter;
        std::string shooterName, targetName;
        long long number = 0;  // counts every kill recorded, from 1
    };

    void Record(engine::SceneObject& shooter, engine::Vec3 origin, double time);
    void RecordKill(engine::SceneObject& shooter, const engine::SceneObject& target);
    // Calls `each` for every kept shot (kill) numbered above `after`, oldest first,
    // and returns the number of the newest.
    template <class F>
    long long Since(long long after, F&& each) const {
        return shots_.Since(after, each);
    }
    template <class F>
    long long KillsSince(long long after, F&& each) const {
        return kills_.Since(after, each);
    }
    long long count() const { return shots_.count; }
    long long killCount() const { return kills_.count; }

private:
    template <class T>
    struct Ring {
        std::array<T, kKept> items{};
        long long count = 0;
        T& Next() {
            ++count;
            return items[static_cast<size_t>(count) % kKept];
        }
        template <class F>
        long long Since(long long after, F& each) const {
            const long long first = std::max(after + 1, count - static_cast<long long>(kKept) + 1);
            for (long long n = std::max(first, 1LL); n <= count; ++n) each(items[static_cast<size_t>(n) % kKept]);
            return count;
        }
    };
    Ring<Shot> shots_;
    Ring<Kill> kills_;
};
