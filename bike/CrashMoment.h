#pragma once
// What a crash looks like, on the player's bike beside its crash handling: sparks
// fly from the bike, the rider is thrown off and tumbles down the road, the game
// slows for a moment and the chase camera pulls back to show it, before the crash
// pause ends the run as usual.
//
//   sparks      `sparks` (a particle emitter at the bike's front) throws
//               `sparkCount` sparks at once; `exhaust`, the exhaust's emitter, stops
//   the rider   the objects of `riderParts` are hidden and a copy of them, as one
//               body, is thrown forward at `throwShare` of the bike's speed and
//               `throwUp` m/s upwards, spinning; it bounces on the road (at Y
//               `groundY`), losing speed at each bounce, until it lies still
//   slow motion the time scale drops to `slowMotionScale` for `slowMotionSeconds`
//               of unscaled time and then rises back to 1 over `slowMotionRamp`
//               seconds; a game stopped meanwhile (time scale 0: the run ended, a
//               pause) is left stopped
//   the bike    its `bikeModel` falls over onto its side, `fallAngle` degrees,
//               over `fallSeconds`
//   camera      the scene's chase camera pulls back `cameraBack` metres and up
//               `cameraUp` over `cameraSeconds` (CameraFollow::PullBack)
// Everything but the slow motion and the camera moves in game time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleEmitter.h"

#include <vector>

class CrashMoment : public engine::Component {
public:
    engine::Handle<engine::ParticleEmitter> sparks;
    int sparkCount = 40;
    engine::Handle<engine::ParticleEmitter> exhaust;
    std::vector<engine::Handle<engine::SceneObject>> riderParts;
    float throwShare = 0.45f;
    float throwUp = 5;
    float groundY = 0.25f;
    float slowMotionScale = 0.3f;
    float slowMotionSeconds = 1.2f;
    float slowMotionRamp = 0.4f;
    engine::Handle<engine::SceneObject> bikeModel;
    float fallAngle = 78;
    float fallSeconds = 0.45f;
    float cameraBack = 7;
    float cameraUp = 3.5f;
    float cameraSeconds = 1.6f;

    // The crash happened at `speedKmh`.
    void Begin(float speedKmh);
    bool begun() const { return begun_; }
    // The thrown rider, once thrown.
    engine::SceneObject* thrownRider() const { return rider_.get(); }

    static void Describe(engine::ClassBuilder<CrashMoment>& c);

protected:
    void onFrame() override;

private:
    void throwRider(float speedMs);
    void stepRider(float dt);
    void stepSlowMotion(float unscaledDt);
    void stepFall(float dt);

    bool begun_ = false;
    engine::Handle<engine::SceneObject> rider_;
    engine::Vec3 riderVelocity_{0};
    engine::Vec3 riderSpin_{0};  // degrees per second about its own axes
    bool riderResting_ = false;
    float fallen_ = 0;       // seconds of the fall so far
    float fallSide_ = 1;     // which way it falls
    engine::Vec3 fallFrom_{0};  // the model's Euler angles at the crash
    float slowClock_ = -1;  // unscaled seconds since the slow motion began; -1: none
    unsigned seed_ = 12345;
};
