/*
 * Runs the engine sound on one looping player, made at the first frame and held by handle. Each
 * frame turns the bike's speed into a pitch for it; the stop and volume calls act on the same
 * player and do nothing while the handle is empty.
 */
#include "moto/VehicleAudio.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "moto/Motorbike.h"
#include "moto/Sounds.h"

#include <algorithm>
#include <cmath>

namespace moto {

void VehicleAudio::Describe(engine::ClassBuilder<VehicleAudio>& c) {
    c.field("engineClip", &VehicleAudio::engineClip)
        .field("minPitch", &VehicleAudio::minPitch)
        .field("maxPitch", &VehicleAudio::maxPitch)
        .field("volume", &VehicleAudio::volume)
        .field("gears", &VehicleAudio::gears)
        .field("revShare", &VehicleAudio::revShare);
}

float VehicleAudio::PitchFor(float speed, float topSpeed) const {
    const float share = topSpeed > 0 ? std::clamp(speed / topSpeed, 0.0f, 1.0f) : 0.0f;
    if (gears <= 1) return minPitch + (maxPitch - minPitch) * share;
    const float n = static_cast<float>(gears);
    // The cap keeps top speed in the last gear at full revs; without it the pitch would fall back
    // there. Speed 90 of 200 with the defaults: share 0.45, gear 2, a quarter of the way through
    // it, so 0.8 + 1.4 × (0.65 × 0.45 + 0.35 × 0.25) = 1.332.
    const float gear = std::min(std::floor(share * n), n - 1);
    const float revs = std::clamp(revShare, 0.0f, 1.0f);
    return minPitch + (maxPitch - minPitch) * ((1 - revs) * share + revs * (share * n - gear));
}

void VehicleAudio::onFirstFrame() {
    if (!engineClip) {
        reportError(".engineClip is not set; the bike rides silent");
        return;
    }
    engine::SoundPlayer* p = MakeSoundPlayer(object(), engineClip, volume, true);
    p->pitch = minPitch;
    p->play();
    engineSound_ = p->handle<engine::SoundPlayer>();
}

void VehicleAudio::onFrame() {
    engine::SoundPlayer* p = engineSound_.get();
    if (!p) return;
    if (const auto* bike = object().get<Motorbike>()) p->setPitch(PitchFor(bike->currentSpeed, bike->maxSpeed));
}

void VehicleAudio::StopEngine() {
    if (engine::SoundPlayer* p = engineSound_.get()) p->stop();
}

// A call before the first frame is lost: the player is made later and starts at `volume`.
void VehicleAudio::SetEngineVolume(float v) {
    if (engine::SoundPlayer* p = engineSound_.get()) p->setVolume(v);
}

}  // namespace moto
