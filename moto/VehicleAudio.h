#pragma once
// The bike's engine sound: a looping clip on its own sound player (in the effects
// group), started at the bike's first frame, whose pitch follows the bike's speed
// from `minPitch` standing to `maxPitch` at the bike's top speed. With `gears`
// above 1 the speed range is split into that many equal gears: within each the
// revs climb (a `revShare` of the pitch range), falling back at every shift, on
// top of the rise with speed (the rest of the range), so the engine is heard
// working up through the gears.
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

#include <memory>

namespace moto {

class VehicleAudio : public engine::Component {
public:
    std::shared_ptr<const engine::SoundClip> engineClip;
    float minPitch = 0.8f;
    float maxPitch = 2.2f;
    float volume = 0.8f;
    int gears = 5;
    float revShare = 0.35f;

    // The pitch for a speed (km/h) out of a top speed.
    float PitchFor(float speed, float topSpeed) const;
    // The engine sound's player: made at the first frame, nullptr before or without
    // a clip.
    engine::SoundPlayer* engineSound() const { return engineSound_.get(); }
    void StopEngine();
    void SetEngineVolume(float v);

    static void Describe(engine::ClassBuilder<VehicleAudio>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::Handle<engine::SoundPlayer> engineSound_;
};

}  // namespace moto
