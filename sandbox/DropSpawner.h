#pragma once
// Drops balls and boxes, in turn, from the top of the sandbox every `interval`
// seconds of game time, at x positions spread over [minX, maxX] by a fixed random
// sequence (the same in every run). Each is a dynamic 2D body with a drawn shape; one
// that falls below `lowestY` is removed, so a long session keeps a bounded number.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Material;
}

class DropSpawner : public engine::Component {
public:
    float interval = 3;
    float topY = 6;
    float minX = -3;
    float maxX = 3;
    float lowestY = -20;
    float ballRadius = 0.3f;
    float boxSize = 0.5f;
    std::shared_ptr<engine::Material> material;  // drawn on every dropped body

    // Drops the next body now: a ball, then a box, and so on. Returns its object.
    engine::SceneObject* Drop();
    // The bodies dropped and not yet removed, oldest first.
    const std::vector<engine::Handle<engine::SceneObject>>& dropped() const { return dropped_; }

    static void Describe(engine::ClassBuilder<DropSpawner>& c);

protected:
    void onFrame() override;

private:
    float nextX();
    void removeFallen();

    double untilNext_ = -1;  // set from `interval` on the first frame
    uint32_t random_ = 0x6D2B79F5u;
    uint64_t drops_ = 0;
    std::vector<engine::Handle<engine::SceneObject>> dropped_;
};
