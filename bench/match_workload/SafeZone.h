#pragma once
// The workload's shrinking safe zone: a circle about the origin whose radius eases
// towards its final size every frame, and that hurts the wanderers outside it on
// fixed steps: the player (index 0) every step, enemy i on steps where
// (step + i) is a multiple of 50. A wanderer without health left is removed (its
// object made inactive, then destroyed), and the removal is recorded.
//
// The zone must start before the wanderers so that, in each step, it judges the
// positions the previous step left, before anyone moves.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <vector>

namespace workload {

class Wanderer;

struct Removal {
    int64_t step;
    int index;
};

class SafeZone : public engine::Component {
public:
    static constexpr double kStartRadius = 710;
    static constexpr double kFinalRadius = 350;
    static constexpr double kEaseSeconds = 10;  // time constant of the shrinking
    static constexpr int kEnemyPeriod = 50;     // steps between two checks of an enemy
    static constexpr float kDamage = 0.5f;      // per check outside

    // The wanderers, in index order.
    void watch(Wanderer& w);
    double radius() const { return radius_; }
    int64_t steps() const { return steps_; }
    int alive() const { return alive_; }
    const std::vector<Removal>& removals() const { return removals_; }

    static void Describe(engine::ClassBuilder<SafeZone>& c);

protected:
    void onPhysicsStep() override;
    void onFrame() override;

private:
    void remove(engine::Handle<Wanderer>& w);

    double radius_ = kStartRadius;
    int64_t steps_ = 0;
    int alive_ = 0;
    std::vector<engine::Handle<Wanderer>> watched_;  // empty handles once removed
    std::vector<Removal> removals_;
};

}  // namespace workload
