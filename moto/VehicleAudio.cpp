#include "moto/VehicleAudio.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "moto/Motorbike.h"

#include <algorithm>

namespace moto {

void VehicleAudio::Describe(engine::ClassBuilder<VehicleAudio>& c) {
    c.field("engineClip", &VehicleAudio::engineClip)
        .field("minPitch", &VehicleAudio::minPitch)
        .field("maxPitch", &VehicleAudio::maxPitch)
        .field("volume", &VehicleAudio::volume);
}

float VehicleAudio::PitchFor(float speed, float topSpeed) const {
    const float share = topSpeed > 0 ? std::clamp(speed / topSpeed, 0.0f, 1.0f) : 0.0f;
    return minPitch + (maxPitch - minPitch) * share;
}

void VehicleAudio::onFirstFrame() {
    volume_ = volume;
    playing_ = true;
}

void VehicleAudio::onFrame() {
    if (const auto* bike = object().get<Motorbike>()) pitch_ = PitchFor(bike->currentSpeed, bike->maxSpeed);
}

void VehicleAudio::StopEngine() { playing_ = false; }
void VehicleAudio::SetEngineVolume(float v) { volume_ = v; }

}  // namespace moto
