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
// With `leanShare` above 0 it rolls with the target's bike as it leans into a turn,
// by that share of the bike's lean, easing there at `leanEase` per second (the
// same lag as sideways), so the horizon tilts the way the rider does.
//
// PullBack moves the camera away from the target, `back` metres further behind and
// `up` metres higher, easing over `seconds` of unscaled time (so a slowed game
// still shows it smoothly), and turns it to keep looking at the target. Watch
// gives it something else to follow meanwhile (the thrown rider): the camera then
// closes in on a spot `back` metres behind and `up` above that object instead, and
// turns to look at it, both with a lag of a fraction of a second (unscaled).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class CameraFollow : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    float zOffset = -14;
    bool isFinished = false;
    bool started = false;
    float sideFollow = 0;
    float leanShare = 0;
    float leanEase = 6;

    void PullBack(float back, float up, float seconds);
    bool pulledBack() const { return pullSeconds_ > 0; }
    void Watch(engine::SceneObject& watched) { watched_ = watched.handle(); }
    // The camera's roll now, degrees (positive: the way a bike leaning left rolls).
    float roll() const { return roll_; }

    static void Describe(engine::ClassBuilder<CameraFollow>& c);

protected:
    void onEnabled() override;
    void onFrame() override;

private:
    engine::Routine FindTarget();
    float targetLean() const;
    bool searched_ = false;
    float pullBack_ = 0, pullUp_ = 0, pullSeconds_ = 0, pullDone_ = 0;
    engine::Vec3 pullFrom_{0};  // the camera's offset from the target when the pull-back began
    engine::Handle<engine::SceneObject> watched_;
    engine::Vec3 look_{0};      // where the camera looks while it watches, lagged
    engine::Quat ownRotation_{1, 0, 0, 0};  // the camera's rotation before any roll
    float roll_ = 0;
};
