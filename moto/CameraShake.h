#pragma once
// The camera's shake at a hard knock of the player's bike, while "Vibrate" is on.
// A knock (a contact of the bike whose speed into the other collider is above
// `minSpeed` m/s) shakes the camera
// sideways and up by up to `amplitude` metres, dying away over `duration` seconds
// of game time. The shake is an offset added to the camera's X and Y and taken off
// again the next frame, so a camera that keeps its own X and Y (the chase camera)
// is back where it was when the shake ends.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace moto {

class CameraShake : public engine::Component {
public:
    float amplitude = 0.25f;
    float duration = 0.4f;
    float minSpeed = 10;

    // A knock at `speed` m/s into the other collider: the scene's active camera
    // shake shakes if the knock is hard enough and vibration is on.
    static void Knock(engine::Engine& engine, float speed);
    void Shake();
    bool shaking() const { return left_ > 0; }

    static void Describe(engine::ClassBuilder<CameraShake>& c);

protected:
    void onFrame() override;
    void onDisabled() override;

private:
    void setOffset(engine::Vec3 offset);
    float left_ = 0;
    float time_ = 0;
    engine::Vec3 offset_{0};
};

}  // namespace moto
