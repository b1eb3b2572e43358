#pragma once
// The bike's engine sound: a looping player whose pitch follows the bike's speed,
// from `minPitch` standing to `maxPitch` at the bike's top speed.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace moto {

class VehicleAudio : public engine::Component {
public:
    engine::AssetRef engineClip;
    float minPitch = 0.8f;
    float maxPitch = 2.2f;
    float volume = 0.8f;

    // The pitch for a speed (km/h) out of a top speed.
    float PitchFor(float speed, float topSpeed) const;
    float enginePitch() const { return pitch_; }
    float engineVolume() const { return volume_; }
    bool enginePlaying() const { return playing_; }
    void StopEngine();
    void SetEngineVolume(float v);

    static void Describe(engine::ClassBuilder<VehicleAudio>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    float pitch_ = 1;
    float volume_ = 0;
    bool playing_ = false;
};

}  // namespace moto
