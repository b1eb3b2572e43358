#pragma once
// The chase camera: from the end of its first frame on it keeps `zOffset` metres
// along the road from the first object tagged "Player" (behind it when negative),
// keeping its own Y and rotation. With `isFinished` it drifts forward instead,
// at -`zOffset` metres per second.
//
// Sideways it keeps its own X unless `sideFollow` is above 0: then it follows the
// target's X with a lag, closing that share of the distance per second (a first-
// order lag: 1 - e^(-sideFollow × dt) of it each frame), so the target stays in
// view in every lane without the picture jerking at each swerve.
//
// PullBack moves the camera away from the target, `back` metres further behind and
// `up` metres higher, easing over `seconds` of unscaled time (so a slowed game
// still shows it smoothly), and turns it to keep looking at the target.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class CameraFollow : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    float zOffset = -14;
    bool isFinished = false;
    bool started = false;
    float sideFollow = 0;

    void PullBack(float back, float up, float seconds);
    bool pulledBack() const { return pullSeconds_ > 0; }

    static void Describe(engine::ClassBuilder<CameraFollow>& c);

protected:
    void onEnabled() override;
    void onFrame() override;

private:
    engine::Routine FindTarget();
    bool searched_ = false;
    float pullBack_ = 0, pullUp_ = 0, pullSeconds_ = 0, pullDone_ = 0;
    engine::Vec3 pullFrom_{0};  // the camera's offset from the target when the pull-back began
};
