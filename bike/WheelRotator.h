#pragma once
// Spins each of `wheels` every frame, in its own local frame, by the Euler angles
// `speed` × `direction` (degrees). The turn is per frame, not per second.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

class WheelRotator : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> wheels;
    float speed = 0;
    engine::Vec3 direction{0};

    static void Describe(engine::ClassBuilder<WheelRotator>& c);

protected:
    void onFrame() override;
};
