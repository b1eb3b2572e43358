#pragma once
// The chase camera: from the end of its first frame on it keeps `zOffset` metres
// along the road from the first object tagged "Player" (behind it when negative),
// keeping its own X, Y and rotation. With `isFinished` it drifts forward instead,
// at -`zOffset` metres per second.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CameraFollow : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    float zOffset = -14;
    bool isFinished = false;
    bool started = false;

    static void Describe(engine::ClassBuilder<CameraFollow>& c);

protected:
    void onEnabled() override;
    void onFrame() override;

private:
    engine::Routine FindTarget();
    bool searched_ = false;
};
