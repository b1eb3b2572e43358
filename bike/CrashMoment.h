#pragma once
// What a crash looks like, on the player's bike beside its crash handling: sparks
// fly from the bike, the rider is thrown off and tumbles down the road, the game
// slows for a moment and the chase camera pulls back to show it, before the crash
// pause ends the run as usual.
//
//   sparks      `sparks` (a particle emitter at the bike's front) throws
//               `sparkCount` sparks at once; `exhaust`, the exhaust's emitter, stops
//   the rider   thrown forward at `throwShare` of the bike's speed and `throwUp`
//               m/s upwards, spinning. A rider with a skeleton (the first of
//               `riderParts` holds the bones of the rider's model) leaves the bike
//               and falls as an articulated body (bike::Ragdoll): its animations
//               stop, including the bike model's crash pose of it, and its limbs
//               flail and slide down the road until it lies still. Without one, the
//               objects of `riderParts` are hidden and a copy of them, as one body,
//               flies instead; it bounces on the road (at Y `groundY`), losing speed
//               at each bounce, until it lies still
//   slow motion the time scale drops to `slowMotionScale` for `slowMotionSeconds`
//               of unscaled time and then rises back to 1 over `slowMotionRamp`
//               seconds; a game stopped meanwhile (time scale 0: the run ended, a
//               pause) is left stopped
//   the bike    its `bikeModel` falls over onto its side, `fallAngle` degrees,
//               over `fallSeconds`
//   camera      the scene's chase camera pulls back `cameraBack` metres and up
//               `cameraUp` over `cameraSeconds` (CameraFollow::PullBack), turning
//               to keep the rider in sight as it flies on
// Everything but the slow motion and the camera moves in game time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "bike/Ragdoll.h"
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
    // The thrown rider, once thrown: the rider itself when it falls limb by limb,
    // else the copy that flies as one body.
    engine::SceneObject* thrownRider() const { return rider_.get(); }
    // The rider's articulated fall; taken() only when the rider has a skeleton.
    const bike::Ragdoll& ragdoll() const { return ragdoll_; }

    static void Describe(engine::ClassBuilder<CrashMoment>& c);

protected:
    void onFrame() override;

private:
    void throwRider(float speedMs);
    bool fallLimbByLimb(engine::SceneObject& rider, engine::Vec3 velocity);
    void stepRider(float dt);
    void stepSlowMotion(float unscaledDt);
    void stepFall(float dt);

    bool begun_ = false;
    engine::Handle<engine::SceneObject> rider_;
    engine::Vec3 riderVelocity_{0};
    engine::Vec3 riderSpin_{0};  // degrees per second about its own axes
    bool riderResting_ = false;
    bike::Ragdoll ragdoll_;
    float fallen_ = 0;       // seconds of the fall so far
    float fallSide_ = 1;     // which way it falls
    engine::Vec3 fallFrom_{0};  // the model's Euler angles at the crash
    float slowClock_ = -1;  // unscaled seconds since the slow motion began; -1: none
    unsigned seed_ = 12345;
};
