#pragma once
// The bike's engine sound: a looping clip on its own sound player (in the effects
// group), started at the bike's first frame, whose pitch follows the bike's speed
// from `minPitch` standing to `maxPitch` at the bike's top speed.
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
